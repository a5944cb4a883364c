'use strict';
// Presence across nodes (PostgreSQL pass: two nodes on one database and one Redis): a player
// signed in on node A is seen online, with their status, by a viewer asking node B, and offline
// once they leave; an HTTP sign-out on B signs out A's connections.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, freshDatabase, connect, register, post, sleep, PG_ADMIN, REDIS } = require('./helpers');

const skip = !PG_ADMIN && 'PostgreSQL pass only';

test('online on node A is seen on node B; offline once the connection ends', { skip }, async () => {
  const url = await freshDatabase();
  const a = await startServer(['--store', url, '--redis', REDIS]);
  const b = await startServer(['--store', url, '--redis', REDIS]);
  try {
    const pw = await register(a, 'elsa');
    await register(b, 'fay_');
    const viewer = (await (await post(b, '/store-api/auth/login', { username: 'fay_', password: 'pw-fay_' })).json()).key;
    const status = async () => (await (await post(b, '/store-api/client/profile/get', { username: 'elsa' }, viewer)).json()).status;
    assert.equal(await status(), 'offline');

    const elsa = await connect(a);
    const [, { key }] = await elsa.emit('LOGIN', 'elsa', pw);
    await sleep(100);
    assert.equal(await status(), 'online');
    const sent = await post(a, '/store-api/client/game/change_status',
      { game: 'dress-game', game_status: 'playing', status: 'Playing Dress Up : Messages' }, key);
    assert.equal(sent.status, 200);
    assert.equal(await status(), 'Playing Dress Up : Messages');

    // Signed out over HTTP on B: the socket on A loses its session, and elsa goes offline.
    assert.deepEqual(await (await post(b, '/store-api/auth/logout', {}, key)).json(), { delete: true });
    await sleep(300);
    assert.deepEqual(await elsa.emit('GET', '/users/elsa/'), [{ error: 'forbidden' }]);
    assert.equal(await status(), 'offline');

    const again = await connect(b);
    const [, second] = await again.emit('LOGIN', 'elsa', pw);
    assert.ok(second.key);
    await sleep(100);
    assert.equal(await (await post(a, '/store-api/client/profile/get', { username: 'elsa' })).json().then((p) => p.status),
      'Playing Dress Up : Messages', 'seen from A, the status text kept');
    again.close();
    await sleep(300);
    assert.equal(await status(), 'offline');
    elsa.close();
  } finally {
    await Promise.all([a.stop(), b.stop()]);
  }
});
