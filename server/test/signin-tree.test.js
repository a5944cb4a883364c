'use strict';
// What the game's sign-in handler reads over the socket, in its order: the catalogue, the own
// profile document, the message tree and the own notifications; and that a profile change made
// over HTTP reaches the profile listener.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { post, signedIn } = require('./helpers');
const { inProcess } = require('./inproc');

let server;
before(async () => { server = await inProcess(); });
after(async () => { await server.stop(); });

const VALUE = ['CHANGE', 'CHILD_ADD', 'CHILD_CHANGE', 'CHILD_DELETE'];

test('the four sign-in listeners are accepted and read what the client expects, nothing private', async () => {
  const c = await signedIn(server, 'carla');
  const listen = async (path, kinds) => {
    for (const k of kinds) assert.deepEqual(await c.emit('ADD_LISTENER', path, k), [{}, true], `${k} ${path}`);
    const [e0, e1] = await c.emit('GET', path);
    assert.deepEqual(e0, {}, path);
    return e1.value;
  };
  const games = await listen('/games/', VALUE);
  const dress = games['dress-game'];
  assert.equal(typeof dress.name, 'string');
  assert.equal(typeof dress.description, 'string');
  assert.equal(typeof dress.type, 'string');
  assert.equal(dress.price, 0);
  assert.equal(dress.active, true);
  const profile = await listen('/users/carla/', VALUE);
  assert.deepEqual(profile, { name: 'Name carla' }, 'no e-mail, hash or key in the profile document');
  const messages = await listen('/messages/', ['CHILD_ADD']);
  assert.ok(messages === null || Object.keys(messages).length === 0);
  assert.equal(await listen('/notifications/carla/', ['CHILD_ADD']), null);

  // Another player's documents stay closed, for reading and for listening alike.
  await signedIn(server, 'dora');
  for (const path of ['/users/dora/', '/notifications/dora/', '/users/', '/']) {
    assert.deepEqual(await c.emit('GET', path), [{ error: 'forbidden' }], path);
    assert.deepEqual(await c.emit('ADD_LISTENER', path, 'CHANGE'), [{ error: 'forbidden' }], path);
  }

  // change_status over HTTP updates the profile document the VALUE listener mirrors.
  c.events.length = 0;
  const r = await post(server, '/store-api/client/game/change_status',
    { game: 'dress-game', game_status: 'playing', status: 'Playing Dress Up : Menu' }, c.key);
  assert.equal(r.status, 200);
  const events = await c.take(2);
  const change = events.find((e) => e.event === 'CHANGE');
  assert.equal(change.path, '/users/carla/');
  assert.equal(typeof change.args[2].value.playing['dress-game'].ptime, 'number');
  c.close();
});
