'use strict';
// /store-api/client/profile/... and game/change_status: display names, public profiles as seen by
// the viewer (the cookie, or nobody), search, a random player with outfits, the now-playing status.

const { USERNAME, UNSHOWABLE, keyFor } = require('./names');
const { body, address, route, refuseLimited } = require('./common');

const GAME_ID = /^[A-Za-z0-9_-]{1,64}$/;
const DRESS_GAME = 'dress-game';
// The one property the game asks a random player to have.
const RANDOM_PROPERTY = ['playing', DRESS_GAME, 'combines'];
const MAX_STATUS = 200;
const MAX_SEARCH = 32;
const SEARCH_RESULTS = 20;
// ptime is "last played": rewritten at most once a minute, not on every screen change.
const PTIME_STEP_S = 60;

// What dress-game's entry always has, so that the profile screens find every member they read.
const DRESS_DEFAULTS = () => ({ score: 0, total_like: 0, combines: { length: 0 } });

const badName = (u) => typeof u !== 'string' || !USERNAME.test(u);
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

function mount(app, { store, accounts, presence, relations, log, needUser }) {
  const isBlocked = relations && relations.isBlocked
    ? (viewer, user) => relations.isBlocked(viewer, user)
    : async (viewer, user) => (await store.read(['users', viewer, 'relations', 'block', user])) !== undefined;

  app.post('/store-api/client/profile/getname', route(async (req, res) => {
    const { username } = body(req);
    if (badName(username)) return res.status(400).json({ error: 'invalid username' });
    const acc = await store.account(username);
    if (!acc) return res.status(404).json({ error: 'user not found' });
    res.json({ name: acc.name, username });
  }));

  app.post('/store-api/client/profile/get', route(async (req, res) => {
    const { username } = body(req);
    if (badName(username)) return res.status(400).json({ error: 'invalid username' });
    const viewer = req.user;
    const other = viewer && viewer !== username;
    const [acc, playing, friend, block, seen, sent, received] = await Promise.all([
      store.account(username),
      store.read(['users', username, 'playing']),
      viewer ? store.read(['users', username, 'relations', 'friend', viewer]) : undefined,
      other ? isBlocked(viewer, username) : false,
      presence.get(username),
      // A pending request either way, as each player's relations hold it (received ones).
      other ? store.read(['users', username, 'relations', 'friend_request', viewer]) : undefined,
      other ? store.read(['users', viewer, 'relations', 'friend_request', username]) : undefined,
    ]);
    if (!acc) return res.status(404).json({ error: 'user not found' });
    const games = {};
    if (isObject(playing)) for (const [g, v] of Object.entries(playing)) if (isObject(v)) games[g] = v;
    games[DRESS_GAME] = { ...DRESS_DEFAULTS(), ...(games[DRESS_GAME] || {}) };
    res.json({
      username,
      name: acc.name,
      status: seen.status,
      friend: friend !== undefined,
      block: !!block,
      request_sent: sent !== undefined && sent !== null,
      request_received: received !== undefined && received !== null,
      games,
    });
  }));

  // Matches usernames and display names containing the text, in any letter case.
  app.post('/store-api/client/profile/search', needUser, route(async (req, res) => {
    const from = address(req);
    const limited = await accounts.limit([['search:addr', `search:addr:${from}`],
      ['search:acct', keyFor('search:acct', req.user)]]);
    if (limited) return refuseLimited(res, log, 'search', limited, from);
    const { text } = body(req);
    const t = typeof text === 'string' ? text.trim() : '';
    if (t.length === 0 || t.length > MAX_SEARCH || UNSHOWABLE.test(t)) {
      return res.status(400).json({ error: 'invalid search text' });
    }
    const like = `%${t.toLowerCase().replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
    const rows = await store.sqlAll(
      `SELECT username, name FROM accounts
       WHERE lower(username) LIKE ? ESCAPE '\\' OR lower(name) LIKE ? ESCAPE '\\'
       ORDER BY username LIMIT ${SEARCH_RESULTS}`, [like, like]);
    const out = {};
    rows.forEach((r, i) => { out[i] = { name: r.name, username: r.username }; });
    res.json(out);
  }));

  // A random other player with at least one published outfit; the caller's own name when there
  // is none, which makes the game stop asking (it retries while it gets its own name).
  app.post('/store-api/client/profile/random', needUser, route(async (req, res) => {
    const { hasProperty } = body(req);
    const segs = typeof hasProperty === 'string' ? hasProperty.split('/').filter(Boolean) : [];
    if (segs.join('/') !== RANDOM_PROPERTY.join('/')) return res.status(400).json({ error: 'unsupported property' });
    const tail = `/${RANDOM_PROPERTY.join('/')}/0`;
    const rows = await store.sqlAll(
      `SELECT path FROM nodes WHERE path >= 'users/' AND path < 'users0' AND path LIKE ? AND path <> ?
       ORDER BY random() LIMIT 50`, [`%${tail}`, `users/${req.user}${tail}`]);
    const want = [...RANDOM_PROPERTY, '0'];
    const found = rows.map((r) => r.path.split('/'))
      .find((p) => p.length === 2 + want.length && want.every((w, i) => p[2 + i] === w) && !badName(p[1]));
    res.json({ username: found ? found[1] : req.user });
  }));

  app.post('/store-api/client/game/change_status', needUser, route(async (req, res) => {
    const { game, status } = body(req);
    if (typeof game !== 'string' || !GAME_ID.test(game)) return res.status(400).json({ error: 'invalid game' });
    if (typeof status !== 'string' || status.length > MAX_STATUS || UNSHOWABLE.test(status)) {
      return res.status(400).json({ error: 'invalid status' });
    }
    if ((await store.read(['games', game, 'name'])) === undefined) return res.status(404).json({ error: 'unknown game' });
    await presence.setStatus(req.user, status);
    const now = Math.floor(Date.now() / 1000);
    const at = ['users', req.user, 'playing', game, 'ptime'];
    const last = await store.read(at);
    if (typeof last !== 'number' || now - last >= PTIME_STEP_S) await store.set(at, now);
    res.json({ status });
  }));
}

module.exports = { mount, UNSHOWABLE, GAME_ID, DRESS_GAME };
