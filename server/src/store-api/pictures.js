'use strict';
// Also the games' icons (games/{id}/icon.png): placeholder art, one colour per game, for the
// games of the catalogue.
//
// Profile pictures: uploaded as a multipart form with one file field "file" (the form's file
// name is the player's local path and is ignored), checked to be PNG or JPEG, kept in the store
// (so every node serves them) and served as GET /users/{name}/profile.png.

const crypto = require('node:crypto');
const multer = require('multer');
const { encodePng } = require('../png');
const { USERNAME, keyFor } = require('./names');
const { route, refuseLimited, address } = require('./common');

const PICTURE_LIMIT = 4 * 1024 * 1024;
const GAME_ID = /^[A-Za-z0-9_-]{1,64}$/;
const ICON_SIDE = 64;

// A 64 x 64 icon: a disc of the game's colour (from its id) on white.
function placeholderIcon(id) {
  const [r, g, b] = crypto.createHash('sha256').update(id).digest();
  const c = (ICON_SIDE - 1) / 2;
  return encodePng(ICON_SIDE, ICON_SIDE, (x, y) => ((x - c) ** 2 + (y - c) ** 2 <= (c - 2) ** 2
    ? [r | 0x40, g | 0x40, b | 0x40] : [255, 255, 255]));
}
const MAX_SIDE = 4096;

// "image/png", "image/jpeg", or the reason the bytes are neither.
function pictureType(buf) {
  if (buf.length >= 24 && buf.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))) {
    if (buf.toString('latin1', 12, 16) !== 'IHDR') return { error: 'not a PNG or JPEG picture' };
    const w = buf.readUInt32BE(16);
    const h = buf.readUInt32BE(20);
    if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE) return { error: `picture sides must be 1..${MAX_SIDE} pixels` };
    return { type: 'image/png' };
  }
  if (buf.length >= 4 && buf[0] === 0xff && buf[1] === 0xd8 && buf[2] === 0xff) return { type: 'image/jpeg' };
  return { error: 'not a PNG or JPEG picture' };
}

function mount(app, { store, accounts, log, needUser }) {
  const form = multer({
    storage: multer.memoryStorage(),
    limits: { fileSize: PICTURE_LIMIT, files: 1, fields: 10, fieldSize: 64 * 1024, parts: 12 },
  }).single('file');

  // Reads the form; failures are answered here with the reason, so the game logs something clear.
  const readForm = (req, res, next) => form(req, res, (err) => {
    if (!err) return next();
    const tooLarge = err.code === 'LIMIT_FILE_SIZE';
    const text = tooLarge ? `picture too large: at most ${PICTURE_LIMIT / (1024 * 1024)} MB`
      : err.code === 'LIMIT_UNEXPECTED_FILE' ? 'the picture must be the form field "file"' : 'invalid form';
    log('picture refused for', req.user, ':', text);
    res.status(tooLarge ? 413 : 400).json({ error: text });
  });

  app.post('/store-api/client/pp/upload', needUser, route(async (req, res, next) => {
    const from = address(req);
    const limited = await accounts.limit([['upload:acct', keyFor('upload:acct', req.user)]]);
    if (limited) return refuseLimited(res, log, 'picture upload', limited, from);
    next();
  }), readForm, route(async (req, res) => {
    if (!req.file) return res.status(400).json({ error: 'no picture: send it as the form field "file"' });
    const kind = pictureType(req.file.buffer);
    if (kind.error) {
      log('picture refused for', req.user, ':', kind.error);
      return res.status(400).json({ error: kind.error });
    }
    await store.sqlRun(
      `INSERT INTO pictures (username, type, data, updated) VALUES (?, ?, ?, ?)
       ON CONFLICT (username) DO UPDATE SET type = excluded.type, data = excluded.data, updated = excluded.updated`,
      [req.user, kind.type, req.file.buffer, Date.now()]);
    log('picture stored for', req.user, `(${req.file.size} bytes)`);
    res.json({ uploaded: true, size: req.file.size, url: `users/${req.user}/profile.png` });
  }));

  // Public, like every image the game loads. The type is what the bytes are (the game decodes
  // both PNG and JPEG whatever the name says).
  app.get('/users/:username/profile.png', route(async (req, res) => {
    const u = req.params.username;
    if (!USERNAME.test(u)) return res.status(404).json({ error: 'not found' });
    const row = await store.sqlGet('SELECT type, data, updated FROM pictures WHERE username = ?', [u]);
    if (!row) return res.status(404).json({ error: 'not found' });
    res.set('Cache-Control', 'no-cache');
    res.set('Last-Modified', new Date(Number(row.updated)).toUTCString());
    res.type(row.type).send(Buffer.from(row.data));
  }));

  const icons = new Map(); // game id -> PNG bytes
  app.get('/games/:game/icon.png', route(async (req, res) => {
    const g = req.params.game;
    if (!GAME_ID.test(g) || (await store.readShared(['games', g, 'name'])) === undefined) {
      return res.status(404).json({ error: 'not found' });
    }
    if (!icons.has(g)) icons.set(g, placeholderIcon(g));
    res.type('image/png').send(icons.get(g));
  }));
}

module.exports = { mount, pictureType, placeholderIcon, PICTURE_LIMIT };
