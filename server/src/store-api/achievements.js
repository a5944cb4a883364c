'use strict';
// /store-api/client/achievement/...: the catalogue of a game is /games/{g}/achievements/{id} =
// {"name", "description", "score"}, seeded from catalogue/<game>.json at every start; what
// each player opened is the table "achievement_opens". Opening one again changes nothing; the
// first opening also leaves the player a notification of type "achievement".

const fs = require('node:fs');
const path = require('node:path');
const { GAME_ID, ITEM_ID, isName, notificationOp, Refusal, refusing } = require('./social');

const CATALOGUE = path.join(__dirname, '..', '..', 'catalogue', 'dress-game.json');

// Writes the achievements and scoreboards of the catalogue file into /games/{game}/ (members
// the file does not name stay). A file that does not hold them is a start-up error.
async function seedCatalogue(store, file = CATALOGUE) {
  const data = JSON.parse(fs.readFileSync(file, 'utf8'));
  const bad = (what) => new Error(`${file}: ${what}`);
  if (typeof data.game !== 'string' || !GAME_ID.test(data.game)) throw bad('"game" must be a game id');
  for (const area of ['achievements', 'scoreboards']) {
    const items = data[area];
    if (!items || typeof items !== 'object') throw bad(`"${area}" must be an object`);
    for (const [id, v] of Object.entries(items)) {
      if (!ITEM_ID.test(id) || id === 'length') throw bad(`"${id}" is not a valid id`);
      if (!v || typeof v.name !== 'string' || typeof v.description !== 'string') throw bad(`"${id}" needs a name and a description`);
      if (area === 'achievements' && typeof v.score !== 'string') throw bad(`"${id}" needs "score" as text`);
    }
  }
  await store.merge(['games', data.game], { achievements: data.achievements, scoreboards: data.scoreboards });
  return data;
}

function mount(app, { store, needUser, body }) {
  async function catalogueOf(game) {
    if (typeof game !== 'string' || !GAME_ID.test(game)) throw new Refusal(400, 'invalid game id');
    const g = await store.readShared(['games', game]);
    if (!g || typeof g !== 'object') throw new Refusal(404, 'unknown game');
    return g.achievements && typeof g.achievements === 'object' ? g.achievements : {};
  }

  // The whole catalogue, each with "open" for `username` (absent: the caller), in catalogue order.
  app.post('/store-api/client/achievement/get', needUser, refusing(async (req, res) => {
    const { game, username } = body(req);
    const catalogue = await catalogueOf(game);
    let who = req.user;
    if (username !== undefined && username !== '') {
      if (!isName(username)) throw new Refusal(400, 'invalid username');
      if (!(await store.account(username))) throw new Refusal(404, 'user not found');
      who = username;
    }
    const rows = await store.sqlAll('SELECT achievement FROM achievement_opens WHERE game = ? AND username = ?', [game, who]);
    const open = new Set(rows.map((r) => r.achievement));
    const out = {};
    for (const [id, a] of Object.entries(catalogue)) {
      out[id] = { id, name: String(a.name ?? id), description: String(a.description ?? ''), score: String(a.score ?? '0'), open: open.has(id) };
    }
    res.json(out);
  }));

  app.post('/store-api/client/achievement/open', needUser, refusing(async (req, res) => {
    const { game, id } = body(req);
    const catalogue = await catalogueOf(game);
    if (typeof id !== 'string' || !ITEM_ID.test(id)) throw new Refusal(400, 'invalid achievement id');
    if (!Object.hasOwn(catalogue, id)) throw new Refusal(404, 'unknown achievement');
    const me = req.user;
    const opened = await store.batch(async (tx) => {
      const fresh = await tx.sql.run(`INSERT INTO achievement_opens (game, username, achievement, opened) VALUES (?, ?, ?, ?)
        ON CONFLICT (game, username, achievement) DO NOTHING`, [game, me, id, Math.floor(Date.now() / 1000)]);
      if (fresh === 0) return { result: false };
      const message = JSON.stringify({ achievement: id, game });
      return { ops: [notificationOp(store, me, { type: 'achievement', message })], result: true };
    }, ['notifications', me]);
    res.json({ opened: true, first: opened });
  }));
}

module.exports = { mount, seedCatalogue, CATALOGUE };
