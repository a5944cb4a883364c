'use strict';
// GET, INSERT, UPDATE, DELETE and ADD_LISTENER: acknowledgement shapes, access rules, bad input.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, connect, post, signedIn } = require('./helpers');

let server;
let alice;
let anon;
before(async () => {
  server = await startServer();
  alice = await signedIn(server, 'alice');
  anon = await connect(server);
});
after(async () => {
  alice.close();
  anon.close();
  await server.stop();
});

test('writes and reads under the own user area keep member order', async () => {
  assert.deepEqual(await alice.emit('INSERT', '/users/alice/notes/', 'b', { text: 'B', n: 1 }), [{}, { key: 'b' }]);
  assert.deepEqual(await alice.emit('INSERT', '/users/alice/notes/', 'a', 'A'), [{}, { key: 'a' }]);
  const [, pushed] = await alice.emit('INSERT', '/users/alice/notes/', 'pushed', null);
  assert.match(pushed.key, /^k[0-9a-z]+$/);
  assert.deepEqual(await alice.emit('UPDATE', '/users/alice/notes/b/', { n: 2, extra: true }), [{}, { updated: true }]);
  const [e0, e1] = await alice.emit('GET', '/users/alice/notes/');
  assert.deepEqual(e0, {});
  assert.deepEqual(e1, { value: { b: { text: 'B', n: 2, extra: true }, a: 'A', [pushed.key]: 'pushed' } });
  assert.deepEqual(Object.keys(e1.value), ['b', 'a', pushed.key]);
  // Paths are normalised: missing slashes and doubled ones name the same node.
  assert.deepEqual(await alice.emit('GET', 'users//alice/notes/a'), [{}, { value: 'A' }]);

  assert.deepEqual(await alice.emit('UPDATE', '/users/alice/notes/b/extra/', null), [{}, { updated: true }]);
  assert.deepEqual(await alice.emit('DELETE', '/users/alice/notes/a/'), [{}, { deleted: true }]);
  assert.deepEqual(await alice.emit('DELETE', '/users/alice/notes/a/'), [{}, { deleted: false }]);
  assert.deepEqual(await alice.emit('GET', '/users/alice/notes/'),
    [{}, { value: { b: { text: 'B', n: 2 }, [pushed.key]: 'pushed' } }]);
});

test('repeated reads see every write, from a socket or over HTTP, and each reader keeps its own view', async () => {
  const path = '/users/alice/cached/';
  const read = async (who, at) => (await who.emit('GET', at))[1].value;
  assert.equal(await read(alice, path), null);
  await alice.emit('INSERT', path, 'x', 1);
  assert.deepEqual(await read(alice, path), { x: 1 });
  assert.deepEqual(await read(alice, path), { x: 1 });
  await alice.emit('UPDATE', path, { x: 2, y: { z: true } });
  assert.deepEqual(await read(alice, path), { x: 2, y: { z: true } });
  await alice.emit('DELETE', `${path}y/`);
  assert.deepEqual(await read(alice, path), { x: 2 });

  // Two users read the same node of the message tree; each sees only what is theirs.
  const gina = await signedIn(server, 'gina');
  const hank = await signedIn(server, 'hank');
  const send = (from, to, message) => post(server, '/store-api/client/message/send', { to, message }, from.key);
  assert.equal((await send(alice, 'gina', 'to gina')).status, 200);
  assert.deepEqual(Object.keys(await read(gina, '/messages/alice/')), ['gina']);
  assert.equal(await read(hank, '/messages/alice/'), null);
  assert.equal((await send(alice, 'hank', 'to hank')).status, 200);
  assert.deepEqual(Object.keys(await read(hank, '/messages/alice/')), ['hank']);
  assert.deepEqual(Object.keys(await read(gina, '/messages/alice/')), ['gina']);
  assert.deepEqual(Object.keys(await read(alice, '/messages/alice/')), ['gina', 'hank']);
  gina.close();
  hank.close();
});

test('a missing node reads as null, not as an error', async () => {
  assert.deepEqual(await alice.emit('GET', '/users/alice/nothing/here/'), [{}, { value: null }]);
  assert.deepEqual(await anon.emit('GET', '/games/no-such-game/settings/'), [{}, { value: null }]);
});

test('remote settings are readable before sign-in', async () => {
  assert.deepEqual(await anon.emit('GET', '/games/dress-game/settings/'), [{}, { value: { last_db_version: 1 } }]);
});

// Every refusal is exactly [{"error": text}].
const refused = [
  // who, event, args, error
  ['anon', 'GET', ['/users/alice/'], 'forbidden'],
  ['anon', 'GET', ['/notifications/alice/'], 'forbidden'],
  ['anon', 'GET', ['/messages/'], 'forbidden'],
  ['alice', 'GET', ['/'], 'forbidden'],
  ['alice', 'GET', ['/users/'], 'forbidden'],
  ['alice', 'GET', ['/notifications/'], 'forbidden'],
  ['alice', 'GET', ['/users/bob/'], 'forbidden'],
  ['alice', 'GET', ['/notifications/bob/'], 'forbidden'],
  ['alice', 'GET', ['/messages/bob/carol/'], 'forbidden'],
  ['alice', 'GET', ['/__test/ack/e1-string/'], 'forbidden'], // test hooks are off without --test-mode
  ['anon', 'ADD_LISTENER', ['/users/alice/', 'CHANGE'], 'forbidden'],
  ['alice', 'ADD_LISTENER', ['/users/bob/', 'CHILD_ADD'], 'forbidden'],
  ['alice', 'ADD_LISTENER', ['/users/alice/', 'VALUE'], 'unknown event name'],
  ['anon', 'INSERT', ['/users/alice/notes/', 'x', 1], 'forbidden'],
  ['alice', 'INSERT', ['/users/bob/notes/', 'x', 1], 'forbidden'],
  ['alice', 'INSERT', ['/games/', 'x', 1], 'forbidden'],
  ['alice', 'INSERT', ['/users/alice/', 'relations', { friend: { bob: 1 } }], 'forbidden'],
  ['alice', 'UPDATE', ['/users/alice/', { name: 'x' }], 'forbidden'],
  ['alice', 'UPDATE', ['/users/alice/playing/dress-game/', { score: 1e9 }], 'forbidden'],
  ['alice', 'UPDATE', ['/messages/alice/bob/', { m: 'forged' }], 'forbidden'],
  ['alice', 'DELETE', ['/users/alice/'], 'forbidden'],
  ['alice', 'DELETE', ['/games/dress-game/'], 'forbidden'],
  // bad input
  ['alice', 'GET', [42], 'path must be text'],
  ['alice', 'GET', [], 'path must be text'],
  ['alice', 'GET', ['/users/alice/' + 'x/'.repeat(40)], 'path too deep'],
  ['alice', 'INSERT', ['/users/alice/notes/', 'a/b', 1], 'invalid key'],
  ['alice', 'INSERT', ['/users/alice/notes/', null, null], 'value must not be null'],
  ['alice', 'INSERT', ['/users/alice/notes/', 1], 'INSERT takes [path, key, value] or [path, value, null]'],
  ['alice', 'INSERT', ['/users/alice/notes/', 'k', { 'bad/key': 1 }], 'invalid key'],
  ['alice', 'INSERT', ['/users/alice/notes/', 'k', { __proto__: null, ['__proto__']: { x: 1 } }], 'invalid key'],
  ['alice', 'UPDATE', ['/users/alice/notes/'], 'UPDATE takes [path, value]'],
  ['alice', 'UPDATE', ['/users/alice/notes/', JSON.parse('{"a":' .repeat(40) + '1' + '}'.repeat(40))], 'value too deep'],
];

test('refusals and bad input get a one-element error acknowledgement', async () => {
  for (const [who, event, args, error] of refused) {
    const c = who === 'alice' ? alice : anon;
    assert.deepEqual(await c.emit(event, ...args), [{ error }], `${who} ${event} ${JSON.stringify(args).slice(0, 80)}`);
  }
  // Nothing was written by the refused calls.
  const [, profile] = await alice.emit('GET', '/users/alice/');
  assert.equal(profile.value.name, 'Name alice');
  assert.equal(profile.value.relations, undefined);
  assert.equal(profile.value.playing, undefined);
});

test('unknown events are answered with an error and the server keeps serving', async () => {
  assert.deepEqual(await alice.emit('SELECT', '/users/'), [{ error: 'unknown event' }]);
  assert.deepEqual(await alice.emit('TEST_NEXT_ACK', 'e1-null'), [{ error: 'unknown event' }]);
  anon.socket.emit('GET'); // no acknowledgement wanted, no arguments
  assert.deepEqual(await anon.emit('GET', '/games/dress-game/settings/last_db_version/'), [{}, { value: 1 }]);
});

test('a message over the size limit closes only that connection', async () => {
  const big = await connect(server);
  const closed = new Promise((r) => big.socket.on('disconnect', r));
  big.socket.emit('GET', 'x'.repeat(1_100_000), () => {});
  await closed;
  assert.deepEqual(await anon.emit('GET', '/games/dress-game/active/'), [{}, { value: true }]);
  // Just under the limit is served.
  const [e0] = await alice.emit('INSERT', '/users/alice/notes/', 'big', 'y'.repeat(900_000));
  assert.deepEqual(e0, {});
});
