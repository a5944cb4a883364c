'use strict';
// /store-api/client/score/... and scoreboard(s)/get: one score per player, board and game in the
// table "scores" (the best one sent: every board is "highest is best"). The boards of a game are
// its catalogue entry /games/{g}/scoreboards/{id} = {"name", "description"}. Ranking: higher
// score first, then the earlier one, then the username, so every player has one stable place.

const { GAME_ID, ITEM_ID, now, Refusal, refusing } = require('./social');

const PAGE = 10;
const MAX_SCORE = 1e15;
const MAX_INDEX = 1_000_000;

function mount(app, { store, needUser, body }) {
  async function boardsOf(game) {
    if (typeof game !== 'string' || !GAME_ID.test(game)) throw new Refusal(400, 'invalid game id');
    const g = await store.readShared(['games', game]);
    if (!g || typeof g !== 'object') throw new Refusal(404, 'unknown game');
    return g.scoreboards && typeof g.scoreboards === 'object' ? g.scoreboards : {};
  }
  async function boardOf(game, id) {
    const boards = await boardsOf(game);
    if (typeof id !== 'string' || !ITEM_ID.test(id)) throw new Refusal(400, 'invalid scoreboard id');
    if (!Object.hasOwn(boards, id)) throw new Refusal(404, 'unknown scoreboard');
    return boards[id];
  }

  const mine = (game, board, user) =>
    store.sqlGet('SELECT score, time FROM scores WHERE game = ? AND board = ? AND username = ?', [game, board, user]);

  // The board object the game reads: id, name, description, "you" and up to 10 entries from index.
  async function boardView(game, id, meta, user, index) {
    const [rows, me] = await Promise.all([
      store.sqlAll(`SELECT username, score FROM scores WHERE game = ? AND board = ?
        ORDER BY score DESC, time ASC, username ASC LIMIT ? OFFSET ?`, [game, id, PAGE, index]),
      mine(game, id, user),
    ]);
    let you = { position: -1, score: 0 };
    if (me) {
      const ahead = await store.sqlGet(`SELECT COUNT(*) AS n FROM scores WHERE game = ? AND board = ? AND
        (score > ? OR (score = ? AND (time < ? OR (time = ? AND username < ?))))`,
      [game, id, me.score, me.score, me.time, me.time, user]);
      you = { position: Number(ahead.n), score: Number(me.score) };
    }
    return {
      id, name: String(meta.name ?? id), description: String(meta.description ?? ''), you,
      list: rows.map((r) => ({ user: r.username, score: Number(r.score) })),
    };
  }

  app.post('/store-api/client/score/send', needUser, refusing(async (req, res) => {
    const { id, score, game } = body(req);
    await boardOf(game, id);
    if (typeof score !== 'number' || !Number.isFinite(score) || Math.abs(score) > MAX_SCORE) {
      throw new Refusal(400, `the score must be a number of at most ${MAX_SCORE} in size`);
    }
    const changed = await store.sqlRun(`INSERT INTO scores (game, board, username, score, time) VALUES (?, ?, ?, ?, ?)
      ON CONFLICT (game, board, username) DO UPDATE SET score = excluded.score, time = excluded.time
      WHERE excluded.score > scores.score`, [game, id, req.user, score, now()]);
    res.json({ best: changed > 0 });
  }));

  // "noscore": true without a score, null with one (the game takes any boolean for "no score").
  app.post('/store-api/client/score/get', needUser, refusing(async (req, res) => {
    const { id, game } = body(req);
    await boardOf(game, id);
    const row = await mine(game, id, req.user);
    if (!row) return res.json({ score: 0, time: '', noscore: true });
    res.json({ score: Number(row.score), time: String(row.time), noscore: null });
  }));

  app.post('/store-api/client/scoreboards/get', needUser, refusing(async (req, res) => {
    const { game } = body(req);
    const boards = await boardsOf(game);
    const out = {};
    for (const [id, meta] of Object.entries(boards)) out[id] = await boardView(game, id, meta || {}, req.user, 0);
    res.json(out);
  }));

  app.post('/store-api/client/scoreboard/get', needUser, refusing(async (req, res) => {
    const { game, index = 0, scoreboard } = body(req);
    const meta = await boardOf(game, scoreboard);
    if (!Number.isInteger(index) || index < 0 || index > MAX_INDEX) throw new Refusal(400, 'invalid index');
    res.json(await boardView(game, scoreboard, meta || {}, req.user, index));
  }));
}

module.exports = { mount, PAGE };
