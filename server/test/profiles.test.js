'use strict';
// Display names, profiles as the viewer sees them, presence and now-playing status, search and the
// random player: success and every refusal.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { connect, post, postFrom, register, signedIn, sleep } = require('./helpers');
const { inProcess } = require('./inproc');

let server;
before(async () => { server = await inProcess(); });
after(async () => { await server.stop(); });

const keyOf = async (username) => {
  const password = await register(server, username);
  const r = await post(server, '/store-api/auth/login', { username, password });
  return (await r.json()).key;
};
const call = async (route, body, key) => {
  const r = await post(server, `/store-api/client/${route}`, body, key);
  return { status: r.status, body: await r.json() };
};

test('getname and get: the display name; 400 for a malformed name, 404 JSON for an unknown one', async () => {
  await register(server, 'lena');
  assert.deepEqual(await call('profile/getname', { username: 'lena' }), { status: 200, body: { name: 'Name lena', username: 'lena' } });
  for (const route of ['profile/getname', 'profile/get']) {
    for (const username of ['../lena', 'le na', 'lé', 'ab', 7, undefined, 'x'.repeat(33)]) {
      assert.deepEqual(await call(route, { username }), { status: 400, body: { error: 'invalid username' } }, `${route} ${username}`);
    }
    assert.deepEqual(await call(route, { username: 'nobody_here' }), { status: 404, body: { error: 'user not found' } });
  }
});

test('get: every member the profile screen reads, relative to the viewer', async () => {
  const mia = await keyOf('mia_');
  const noa = await keyOf('noa_');
  // A friendship and a block as the relation routes leave them in the tree.
  await server.store.set(['users', 'mia_', 'relations', 'friend', 'noa_'], true);
  await server.store.set(['users', 'noa_', 'relations', 'friend', 'mia_'], true);
  await server.store.set(['users', 'noa_', 'relations', 'block', 'mia_'], true);
  await server.store.merge(['users', 'mia_', 'playing', 'dress-game'],
    { score: 12, total_like: 3, combines: { length: 1, 0: 'c1' }, selected_rosette: 'ach_truecombine1' });
  const shape = (p) => Object.keys(p).sort();
  const members = ['block', 'friend', 'games', 'name', 'request_received', 'request_sent', 'status', 'username'];

  const byNoa = await call('profile/get', { username: 'mia_' }, noa);
  assert.deepEqual(shape(byNoa.body), members);
  assert.equal(byNoa.body.friend, true);
  assert.equal(byNoa.body.block, true, 'noa_ has blocked mia_');
  assert.deepEqual(byNoa.body.games['dress-game'],
    { score: 12, total_like: 3, combines: { length: 1, 0: 'c1' }, selected_rosette: 'ach_truecombine1' });
  const byMia = (await call('profile/get', { username: 'noa_' }, mia)).body;
  assert.equal(byMia.friend, true);
  assert.equal(byMia.block, false, 'the block is the viewer\'s, not the other way round');
  assert.deepEqual(byMia.games['dress-game'], { score: 0, total_like: 0, combines: { length: 0 } });
  const anonymous = (await call('profile/get', { username: 'mia_' })).body;
  assert.deepEqual([anonymous.friend, anonymous.block, anonymous.request_sent, anonymous.request_received, anonymous.name],
    [false, false, false, false, 'Name mia_']);
  const stranger = (await call('profile/get', { username: 'mia_' }, await keyOf('olga'))).body;
  assert.deepEqual([stranger.friend, stranger.block], [false, false]);
});

test('presence: offline, online while signed in on a socket, the status text, offline again', async () => {
  const viewer = await keyOf('pia_');
  const status = async () => (await call('profile/get', { username: 'quin' }, viewer)).body.status;
  const quin = await signedIn(server, 'quin');
  const qkey = quin.key;
  assert.equal(await status(), 'online');
  const sent = await call('game/change_status',
    { game: 'dress-game', game_status: 'playing', status: 'Playing Dress Up : Friends' }, qkey);
  assert.deepEqual(sent, { status: 200, body: { status: 'Playing Dress Up : Friends' } });
  assert.equal(await status(), 'Playing Dress Up : Friends');
  const second = await connect(server);
  await second.emit('SETKEY', qkey);
  quin.close();
  await sleep(50);
  assert.equal(await status(), 'Playing Dress Up : Friends', 'still one connection signed in');
  second.close();
  await sleep(50);
  assert.equal(await status(), 'offline');
});

test('change_status: needs the cookie, a known game and showable text; sets ptime', async () => {
  const key = await keyOf('rosa');
  const good = { game: 'dress-game', game_status: 'playing', status: 'Playing Dress Up : Menu' };
  assert.equal((await call('game/change_status', good)).status, 401);
  const cases = [
    [{ game: '../x' }, 400], [{ game: 7 }, 400], [{ game: 'no-such-game' }, 404],
    [{ status: 'a\nb' }, 400], [{ status: '<b>big</b>' }, 400], [{ status: 'x'.repeat(201) }, 400], [{ status: 5 }, 400],
  ];
  for (const [change, code] of cases) assert.equal((await call('game/change_status', { ...good, ...change }, key)).status, code, JSON.stringify(change));
  const before = Math.floor(Date.now() / 1000);
  assert.equal((await call('game/change_status', good, key)).status, 200);
  const ptime = (await call('profile/get', { username: 'rosa' }, key)).body.games['dress-game'].ptime;
  assert.ok(ptime >= before && ptime <= before + 5, String(ptime));
  // The realtime profile shows the same per-game object.
  const sock = await connect(server);
  await sock.emit('SETKEY', key);
  assert.deepEqual((await sock.emit('GET', '/users/rosa/playing/dress-game/'))[1], { value: { ptime } });
  sock.close();
});

test('search: names and usernames containing the text, any case; wildcards are plain text', async () => {
  const key = await keyOf('sara_search');
  await keyOf('tom_search');
  assert.equal((await call('profile/search', { text: 'search' })).status, 401);
  const found = await call('profile/search', { text: 'SEARCH' }, key);
  assert.equal(found.status, 200);
  assert.deepEqual(Object.values(found.body).map((v) => v.username).sort(), ['sara_search', 'tom_search']);
  for (const v of Object.values(found.body)) assert.deepEqual(Object.keys(v).sort(), ['name', 'username']);
  assert.deepEqual((await call('profile/search', { text: 'Name tom' }, key)).body, { 0: { name: 'Name tom_search', username: 'tom_search' } });
  assert.deepEqual((await call('profile/search', { text: '%' }, key)).body, {});
  assert.deepEqual(Object.values((await call('profile/search', { text: 'a_s' }, key)).body).map((v) => v.username), ['sara_search']);
  for (const text of ['', '   ', 'x'.repeat(33), 7, 'a\u0000b']) {
    assert.equal((await call('profile/search', { text }, key)).status, 400, JSON.stringify(text));
  }
});

test('search: 30 a minute per account, from any address; then 429 with Retry-After', async () => {
  const key = await keyOf('ulla');
  const codes = [];
  for (let i = 0; i < 32; i++) {
    codes.push((await postFrom(server, `127.0.0.${100 + (i % 3)}`, '/store-api/client/profile/search', { text: 'ulla' }, key)).status);
  }
  assert.deepEqual(codes, [...Array(30).fill(200), 429, 429]);
  const r = await postFrom(server, '127.0.0.104', '/store-api/client/profile/search', { text: 'ulla' }, key);
  assert.equal(r.status, 429);
  assert.ok(Number(r.headers['retry-after']) >= 1);
  assert.deepEqual(JSON.parse(r.text), { error: 'too many attempts' });
});

test('random: another player with a published outfit, else the caller; one property only', async () => {
  const key = await keyOf('vera');
  const property = { hasProperty: '/playing/dress-game/combines/' };
  assert.equal((await call('profile/random', property)).status, 401);
  for (const hasProperty of ['/users/', '/playing/dress-game/', '/playing/dress-game/combines/../../x', 7]) {
    assert.equal((await call('profile/random', { hasProperty }, key)).status, 400, String(hasProperty));
  }
  // mia_ published an outfit in an earlier test; hide it for the "nobody" case.
  await server.store.remove(['users', 'mia_', 'playing', 'dress-game', 'combines']);
  assert.deepEqual((await call('profile/random', property, key)).body, { username: 'vera' });
  await server.store.set(['users', 'mia_', 'playing', 'dress-game', 'combines'], { length: 1, 0: 'c1' });
  await keyOf('walt');
  await keyOf('xena');
  await server.store.set(['users', 'walt', 'playing', 'dress-game', 'combines'], { length: 1, 0: 'c9' });
  await server.store.set(['users', 'xena', 'playing', 'dress-game', 'combines'], { length: 0 });
  await server.store.set(['users', 'vera', 'playing', 'dress-game', 'combines'], { length: 1, 0: 'c8' });
  const seen = new Set();
  for (let i = 0; i < 30; i++) seen.add((await call('profile/random', property, key)).body.username);
  assert.deepEqual([...seen].sort(), ['mia_', 'walt'], 'never the caller or a player without outfits');
});
