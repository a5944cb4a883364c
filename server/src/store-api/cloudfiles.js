'use strict';
// Cloud files: the player's saved game and its date, per game.
//   POST /kestrel/upload/cloud/{u}/{game}//save.json   multipart, one file field "file"
//   GET  /cloud/{u}/{game}//save.json                  the raw bytes, 404 when there is none
// (and the same for "save.jsondate"). The game joins "/" + game id + "/" + "/save.json", so the
// double slash is the normal form; a single one is taken too. Only the cookie's user reaches
// their own files. The game counts a reply whose body holds "Error" as a failure, so every
// failure says "Error" and no success does.

const multer = require('multer');
const { GAME_ID, isName } = require('./social');

const CLOUD_LIMIT = 8 * 1024 * 1024;
const NAMES = new Set(['save.json', 'save.jsondate']);
const UPLOAD = /^\/kestrel\/upload\/cloud\/([^/]+)\/([^/]+)\/\/?([^/]+)$/;
const READ = /^\/cloud\/([^/]+)\/([^/]+)\/\/?([^/]+)$/;

// Why `data` may not be stored as `name`, or null. A saved game is a JSON object; its date is
// the decimal seconds the game writes. Anything else (a cut upload, another file) would replace
// a good copy with one no game can load.
function contentError(name, data) {
  const text = data.toString('utf8');
  if (name === 'save.jsondate') return /^-?\d{1,12}$/.test(text.trim()) ? null : 'the date file must hold decimal seconds';
  try {
    const v = JSON.parse(text);
    return v && typeof v === 'object' && !Array.isArray(v) ? null : 'a saved game must be a JSON object';
  } catch {
    return 'a saved game must be JSON (the upload is cut or not a saved game)';
  }
}

function mount(app, { store, log }) {
  const form = multer({ storage: multer.memoryStorage(), limits: { fileSize: CLOUD_LIMIT, files: 1, fields: 10, parts: 12 } })
    .single('file');
  const fail = (res, status, text) => res.status(status).json({ error: `Error: ${text}` });

  // The owner, game and file name of a cloud address, or {refused: [status, text]}.
  async function target(req, m) {
    if (!req.user) return { refused: [401, 'not signed in'] };
    const [, u, game, name] = m.map((p) => { try { return decodeURIComponent(p); } catch { return ''; } });
    if (!isName(u) || !GAME_ID.test(game)) return { refused: [400, 'invalid cloud address'] };
    if (u !== req.user) return { refused: [403, 'these are not your files'] };
    if (!NAMES.has(name)) return { refused: [404, 'no such cloud file'] };
    if ((await store.readShared(['games', game])) === undefined) return { refused: [404, 'unknown game'] };
    return { u, game, name };
  }

  app.use(async (req, res, next) => {
    try {
      const up = req.method === 'POST' && UPLOAD.exec(req.path);
      const read = (req.method === 'GET' || req.method === 'HEAD') && READ.exec(req.path);
      if (!up && !read) return next();
      const t = await target(req, up || read);
      if (t.refused) return fail(res, ...t.refused);
      if (read) {
        const row = await store.sqlGet('SELECT data FROM cloud_files WHERE username = ? AND game = ? AND name = ?',
          [t.u, t.game, t.name]);
        if (!row) return fail(res, 404, 'no such cloud file');
        res.set('Cache-Control', 'no-store');
        return res.type('application/octet-stream').send(Buffer.from(row.data));
      }
      form(req, res, async (err) => {
        try {
          if (err) {
            const big = err.code === 'LIMIT_FILE_SIZE';
            return fail(res, big ? 413 : 400, big ? `file too large: at most ${CLOUD_LIMIT / (1024 * 1024)} MB` : 'invalid form');
          }
          if (!req.file) return fail(res, 400, 'send the file as the form field "file"');
          const bad = contentError(t.name, req.file.buffer);
          if (bad) {
            log('cloud file refused for', t.u, t.name, ':', bad);
            return fail(res, 400, bad);
          }
          await store.sqlRun(`INSERT INTO cloud_files (username, game, name, data, updated) VALUES (?, ?, ?, ?, ?)
            ON CONFLICT (username, game, name) DO UPDATE SET data = excluded.data, updated = excluded.updated`,
          [t.u, t.game, t.name, req.file.buffer, Date.now()]);
          res.json({ saved: true, size: req.file.size });
        } catch (e) {
          next(e);
        }
      });
    } catch (e) {
      next(e);
    }
  });
}

module.exports = { mount, contentError, CLOUD_LIMIT };
