'use strict';
// Resource packages for the game to download (the item art): GET /packages/NAME.pkg serves the
// file of that name from the packages folder (--packages DIR), with its length, so the game can
// show a real progress bar, and byte ranges. Names are checked against a strict pattern before
// they touch the file system: no path, no dot files.

const fs = require('node:fs');
const path = require('node:path');

const NAME = /^[A-Za-z0-9][A-Za-z0-9_-]{0,63}\.pkg$/;

function mountPackages(app, dir, log) {
  const root = path.resolve(dir);
  app.get('/packages/:name', (req, res) => {
    const name = req.params.name;
    if (!NAME.test(name)) return res.status(400).json({ error: 'bad package name' });
    const file = path.join(root, name);
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) return res.status(404).json({ error: 'no such package' });
      res.sendFile(file, { dotfiles: 'deny', maxAge: 0, headers: { 'Content-Type': 'application/octet-stream' } }, (e) => {
        if (e && !res.headersSent) res.status(500).json({ error: 'could not send the package' });
        else if (e && log) log('package send stopped:', name, e.code || e.message);
      });
    });
  });
}

module.exports = { mountPackages, PACKAGE_NAME: NAME };
