'use strict';
// Design sharing over HTTP: publishing outfits, likes, removal by the publisher and the outfit
// documents. Like counts, total likes and style points are derived here from the stored likes,
// never taken from a client, and written into the publisher's profile at
// /users/{u}/playing/dress-game/ ("combines" numbered 0..n-1 oldest first, "total_like", "score").

const crypto = require('node:crypto');
const express = require('express');
const multer = require('multer');
const { openRepo } = require('./repo');
const { mountGallery } = require('./gallery');
const { loadLooks, checkOutfit } = require('./outfit');

const GAME = 'dress-game';
const COMBINE_ID = /^c[0-9a-z]{8,40}$/;
const ACHIEVEMENT_ID = /^[A-Za-z0-9_-]{1,64}$/;
// Style points: 10 for each like another player gives one of your outfits, 2 for each outfit
// you keep published (at most 20 count, so publishing alone cannot farm points).
const POINTS_PER_LIKE = 10;
const POINTS_PER_OUTFIT = 2;
const OUTFITS_THAT_COUNT = 20;
// Thumbnails: PNG only, small (the game writes 256x256, a few kB), stored once per content.
const MAX_THUMBNAIL_BYTES = 512 * 1024;
const MAX_THUMBNAIL_SIDE = 1024;
const THUMB_FILE = /^([0-9a-f]{64})\.png$/;

// The size a PNG says it has, or null when the bytes are not a PNG.
function pngSize(b) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (!Buffer.isBuffer(b) || b.length < 33 || !b.subarray(0, 8).equals(signature)) return null;
  if (b.toString('latin1', 12, 16) !== 'IHDR') return null;
  return { width: b.readUInt32BE(16), height: b.readUInt32BE(20) };
}

function newCombineId() {
  return `c${Date.now().toString(36)}${crypto.randomBytes(5).toString('hex')}`;
}

function mountDressup(app, { store, log, looks = loadLooks() }) {
  const repo = openRepo(store);
  const router = express.Router();
  const body = (req) => (req.body && typeof req.body === 'object' && !Array.isArray(req.body) ? req.body : {});
  const needUser = (req, res, next) => (req.user ? next() : res.status(401).json({ error: 'not signed in' }));
  const wrap = (fn) => (req, res, next) => fn(req, res).catch(next);

  // One recount at a time per publisher, so two likes at once cannot leave a stale total.
  const recounts = new Map();
  function recount(user) {
    const prev = recounts.get(user) || Promise.resolve();
    const next = prev.catch(() => {}).then(async () => {
      const ids = await repo.idsOf(user);
      const combines = { length: ids.length };
      ids.forEach((id, i) => { combines[String(i)] = id; });
      const { likes, others } = await repo.totals(user);
      const score = others * POINTS_PER_LIKE + Math.min(ids.length, OUTFITS_THAT_COUNT) * POINTS_PER_OUTFIT;
      await store.set(['users', user, 'playing', GAME, 'combines'], combines);
      await store.merge(['users', user, 'playing', GAME], { total_like: likes, score });
    });
    recounts.set(user, next);
    next.finally(() => { if (recounts.get(user) === next) recounts.delete(user); }).catch(() => {});
    return next;
  }

  // The outfit named by the body's "id", or an answer saying why there is none.
  async function combineOf(req, res) {
    const { id } = body(req);
    if (typeof id !== 'string' || !COMBINE_ID.test(id)) {
      res.status(400).json({ error: 'invalid outfit id' });
      return null;
    }
    const c = await repo.get(id);
    if (!c) res.status(404).json({ error: 'no such outfit' });
    return c || null;
  }


  router.post('/combine/send', needUser, wrap(async (req, res) => {
    const checked = checkOutfit(body(req).data, looks);
    if (checked.error) {
      log('combine refused:', req.user, checked.error);
      return res.status(checked.status || 400).json({ error: checked.error });
    }
    const id = newCombineId();
    // Stored as the game wrote it: the document GET serves the text back unchanged.
    await repo.insert(id, req.user, body(req).data, Date.now());
    await recount(req.user);
    res.json({ id });
  }));

  router.post('/combine/get', needUser, wrap(async (req, res) => {
    const c = await combineOf(req, res);
    if (!c) return;
    const likers = {};
    for (const l of await repo.likers(c.seq)) likers[l.username] = Math.floor(Number(l.time) / 1000);
    res.json({ like_count: Object.keys(likers).length, likers, username: c.username,
      ...(c.thumb ? { thumbnail: `dressup/thumbnails/${c.thumb}.png` } : {}) });
  }));

  for (const [route, change] of [['like', 'like'], ['unlike', 'unlike']]) {
    router.post(`/combine/${route}`, needUser, wrap(async (req, res) => {
      const c = await combineOf(req, res);
      if (!c) return;
      // Twice is once: the answer is the same, nothing is counted again.
      const changed = change === 'like' ? await repo.like(c.seq, req.user, Date.now()) : await repo.unlike(c.seq, req.user);
      if (changed) await recount(c.username);
      res.json({ [change === 'like' ? 'liked' : 'unliked']: true, changed });
    }));
  }

  // The picture of an outfit, sent by its publisher's game after publishing (multipart: "id" and
  // the PNG as "file"). Stored under the SHA-256 of its bytes, so equal pictures are kept once.
  const upload = multer({ storage: multer.memoryStorage(), limits: { fileSize: MAX_THUMBNAIL_BYTES, files: 1, fields: 4 } });
  router.post('/combine/thumbnail', needUser, upload.single('file'), wrap(async (req, res) => {
    const c = await combineOf(req, res);
    if (!c) return;
    if (c.username !== req.user) return res.status(403).json({ error: 'only the publisher may set this outfit\'s picture' });
    const png = req.file && req.file.buffer;
    const size = png && pngSize(png);
    if (!size) return res.status(400).json({ error: 'the picture must be a PNG file in the field "file"' });
    if (!size.width || !size.height || size.width > MAX_THUMBNAIL_SIDE || size.height > MAX_THUMBNAIL_SIDE) {
      return res.status(400).json({ error: `the picture must be at most ${MAX_THUMBNAIL_SIDE}x${MAX_THUMBNAIL_SIDE}` });
    }
    const hash = crypto.createHash('sha256').update(png).digest('hex');
    await repo.putThumbnail(c.id, hash, png);
    res.json({ thumbnail: `dressup/thumbnails/${hash}.png` });
  }));

  // A picture never changes under its name: cached for good.
  router.get('/thumbnails/:file', wrap(async (req, res) => {
    const m = THUMB_FILE.exec(req.params.file);
    const png = m && await repo.thumbnail(m[1]);
    if (!png) return res.status(404).json({ error: 'no such picture' });
    res.type('png').set('Cache-Control', 'public, max-age=31536000, immutable').send(Buffer.from(png));
  }));

  router.post('/combine/remove', needUser, wrap(async (req, res) => {
    const c = await combineOf(req, res);
    if (!c) return;
    if (c.username !== req.user) {
      log('combine remove refused:', req.user, 'is not the publisher of', c.id);
      return res.status(403).json({ error: 'only the publisher may remove this outfit' });
    }
    await repo.remove(c.id);
    await recount(c.username);
    res.json({ removed: true });
  }));

  // The rosette a player shows on their design profile: an achievement of this game's catalogue
  // that the player has opened. Viewers' games fetch the id as an image address (with their
  // cookie), so nothing else, least of all an address, is ever stored there.
  router.post('/rosette/select', needUser, wrap(async (req, res) => {
    const { id } = body(req);
    if (typeof id !== 'string' || !ACHIEVEMENT_ID.test(id)) return res.status(400).json({ error: 'invalid achievement id' });
    const catalogue = await store.read(['games', GAME, 'achievements']);
    if (!catalogue || typeof catalogue !== 'object' || !Object.hasOwn(catalogue, id)) {
      return res.status(404).json({ error: 'unknown achievement' });
    }
    const open = await store.sqlAll('SELECT 1 FROM achievement_opens WHERE game = ? AND username = ? AND achievement = ?',
      [GAME, req.user, id]);
    if (open.length === 0) return res.status(403).json({ error: 'this achievement is not open for you' });
    await store.merge(['users', req.user, 'playing', GAME], { selected_rosette: id });
    res.json({ selected_rosette: id });
  }));

  // The document the game reads back as an outfit; no cookie needed (gallery pages link it).
  router.get('/data/combines/:file', wrap(async (req, res) => {
    const m = /^(c[0-9a-z]{8,40})\.json$/.exec(req.params.file);
    const c = m && await repo.get(m[1]);
    if (!c) return res.status(404).json({ error: 'no such outfit' });
    res.type('application/json').send(c.data);
  }));

  app.use('/dressup', router);
  mountGallery(app, { store, repo, looks, log });
  return { repo, recount };
}

module.exports = { mountDressup, COMBINE_ID, GAME };
