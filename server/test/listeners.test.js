'use strict';
// ADD_LISTENER and the "EVENT" fan-out: each kind, deduplication, access, the messages view.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, connect, post, signedIn } = require('./helpers');

let server;
let writer; // alice, who writes
let watcher; // alice again, on another connection, who listens
before(async () => {
  server = await startServer();
  writer = await signedIn(server, 'alice');
  watcher = await connect(server);
  await watcher.emit('SETKEY', writer.key);
});
after(async () => {
  writer.close();
  watcher.close();
  await server.stop();
});

const ev = (event, path, a0, key, value) => ({ event, path, args: [a0, key, value] });

test('each write raises the events of the kinds registered on the path', async () => {
  const P = '/users/alice/box/';
  for (const kind of ['CHILD_ADD', 'CHILD_CHANGE', 'CHILD_DELETE', 'CHANGE']) {
    assert.deepEqual(await watcher.emit('ADD_LISTENER', P, kind), [{}, true]);
  }
  assert.deepEqual(await watcher.emit('ADD_LISTENER', P, 'CHILD_ADD'), [{}, true]); // a duplicate
  const steps = [
    // [write, expected events]
    [['INSERT', P, 'a', { x: 1, y: { z: 2 } }], [
      ev('CHILD_ADD', P, '/users/alice/box/a/', 'a', { x: 1, y: { z: 2 } }),
      ev('CHANGE', P, P, 'CHANGE', { value: { a: { x: 1, y: { z: 2 } } } })]],
    [['UPDATE', P + 'a/', { x: 5, w: 'new' }], [
      ev('CHILD_CHANGE', P, '/users/alice/box/a/x/', 'a/x', 5),
      ev('CHILD_ADD', P, '/users/alice/box/a/w/', 'a/w', 'new'),
      ev('CHANGE', P, P, 'CHANGE', { value: { a: { x: 5, y: { z: 2 }, w: 'new' } } })]],
    [['UPDATE', P + 'a/x/', { now: 'object' }], [
      ev('CHILD_DELETE', P, '/users/alice/box/a/x/', 'a/x', null),
      ev('CHILD_ADD', P, '/users/alice/box/a/x/', 'a/x', { now: 'object' }),
      ev('CHANGE', P, P, 'CHANGE', { value: { a: { x: { now: 'object' }, y: { z: 2 }, w: 'new' } } })]],
    [['UPDATE', P + 'a/', { x: 1 }], [
      ev('CHILD_CHANGE', P, '/users/alice/box/a/x/', 'a/x', 1),
      ev('CHANGE', P, P, 'CHANGE', { value: { a: { x: 1, y: { z: 2 }, w: 'new' } } })]],
    [['DELETE', P + 'a/y/'], [
      ev('CHILD_DELETE', P, '/users/alice/box/a/y/', 'a/y', null),
      ev('CHANGE', P, P, 'CHANGE', { value: { a: { x: 1, w: 'new' } } })]],
    [['UPDATE', P + 'a/w/', 'new'], []], // no change, no event
    [['DELETE', '/users/alice/box/'], [
      ev('CHILD_DELETE', P, '/users/alice/box/a/', 'a', null),
      ev('CHANGE', P, P, 'DELETE', { value: null })]],
  ];
  for (const [write, expected] of steps) {
    const [e0] = await writer.emit(...write);
    assert.deepEqual(e0, {}, JSON.stringify(write));
    assert.deepEqual(await watcher.take(expected.length || Infinity), expected, JSON.stringify(write));
  }
});

test('a new subtree is one CHILD_ADD at its topmost node; the listened path text is echoed as sent', async () => {
  const raw = 'users/alice//deep';
  await watcher.emit('ADD_LISTENER', raw, 'CHILD_ADD');
  await writer.emit('INSERT', '/users/alice/deep/a/b/c/', 'd', 1);
  assert.deepEqual(await watcher.take(1), [ev('CHILD_ADD', raw, '/users/alice/deep/a/', 'a', { b: { c: { d: 1 } } })]);
  // A listener below the write sees its own node appear as children.
  await watcher.emit('ADD_LISTENER', '/users/alice/deep2/x/', 'CHILD_ADD');
  await writer.emit('INSERT', '/users/alice/', 'deep2', { x: { p: 1, q: 2 } });
  assert.deepEqual(await watcher.take(2), [
    ev('CHILD_ADD', '/users/alice/deep2/x/', '/users/alice/deep2/x/p/', 'p', 1),
    ev('CHILD_ADD', '/users/alice/deep2/x/', '/users/alice/deep2/x/q/', 'q', 2)]);
});

test('LOGOUT ends sign-in and listeners on every connection of that key', async () => {
  const c = await signedIn(server, 'bobby');
  const other = await connect(server);
  await other.emit('SETKEY', c.key);
  await other.emit('ADD_LISTENER', '/users/bobby/', 'CHILD_ADD');
  await other.emit('ADD_LISTENER', '/games/', 'CHANGE');
  await c.emit('INSERT', '/users/bobby/n/', 'a', 1);
  assert.equal((await other.take(1)).length, 1);
  await other.emit('LOGOUT'); // revokes the key shared by both connections
  const again = await signedIn(server, 'bobby2');
  await again.emit('INSERT', '/users/bobby2/n/', 'a', 1);
  // bobby's key is gone: c can no longer write either.
  assert.deepEqual(await c.emit('INSERT', '/users/bobby/n/', 'b', 1), [{ error: 'forbidden' }]);
  assert.deepEqual(await other.take(), []);
  for (const x of [c, other, again]) x.close();
});

test('messages: HTTP writes feed the listeners through each user\'s filtered view', async () => {
  const carol = await signedIn(server, 'carol');
  const dave = await signedIn(server, 'dave');
  const erin = await signedIn(server, 'erin');
  for (const u of [carol, dave, erin]) {
    assert.deepEqual(await u.emit('ADD_LISTENER', '/messages/', 'CHILD_ADD'), [{}, true]);
  }
  await carol.emit('ADD_LISTENER', '/messages/carol/', 'CHILD_ADD');
  await dave.emit('ADD_LISTENER', '/messages/carol/dave/', 'CHILD_ADD');

  const send = async (from, to, message) => {
    const r = await post(server, '/store-api/client/message/send', { to, message }, from.key);
    assert.equal(r.status, 200);
    return (await r.json()).id;
  };
  const id1 = await send(carol, 'dave', 'hi dave');
  const [c1, d1, e1] = [await carol.take(2), await dave.take(2), await erin.take()];
  const msg = (m) => ({ message: m, status: 'unread', time: c1[0].args[2].dave[id1].time });
  assert.deepEqual(c1, [
    ev('CHILD_ADD', '/messages/', '/messages/carol/', 'carol', { dave: { [id1]: msg('hi dave') } }),
    ev('CHILD_ADD', '/messages/carol/', '/messages/carol/dave/', 'dave', { [id1]: msg('hi dave') })]);
  assert.deepEqual(d1, [
    ev('CHILD_ADD', '/messages/', '/messages/carol/', 'carol', { dave: { [id1]: msg('hi dave') } }),
    ev('CHILD_ADD', '/messages/carol/dave/', `/messages/carol/dave/${id1}/`, id1, msg('hi dave'))]);
  assert.deepEqual(e1, [], 'a third user sees nothing of it');

  // carol -> erin: dave must not learn of it, though /messages/carol/ already exists for him.
  await send(carol, 'erin', 'hi erin');
  assert.equal((await erin.take(1))[0].args[1], 'carol');
  assert.deepEqual(await dave.take(), []);

  // Reads give the same view.
  const [, root] = await erin.emit('GET', '/messages/');
  assert.deepEqual(Object.keys(root.value), ['carol']);
  assert.deepEqual(Object.keys(root.value.carol), ['erin']);
  assert.deepEqual(await erin.emit('GET', '/messages/carol/dave/'), [{ error: 'forbidden' }]);

  // Only the receiver marks a message read.
  const read = (who, from, id) => post(server, '/store-api/client/message/read', { from, id }, who.key).then((r) => r.json());
  assert.deepEqual(await read(carol, 'carol', id1), { read: false });
  assert.deepEqual(await read(dave, 'carol', id1), { read: true });
  const [, m] = await dave.emit('GET', `/messages/carol/dave/${id1}/status/`);
  assert.deepEqual(m, { value: 'read' });
  const noCookie = await post(server, '/store-api/client/message/send', { to: 'dave', message: 'x' });
  assert.equal(noCookie.status, 401);
  const nobody = await post(server, '/store-api/client/message/send', { to: 'nobody1', message: 'x' }, carol.key);
  assert.equal(nobody.status, 404);
  for (const u of [carol, dave, erin]) u.close();
});

test('a flood of spellings of one path is one registration, and a socket has at most 1,000', async () => {
  const owner = await signedIn(server, 'floody');
  const flood = await connect(server);
  await flood.emit('SETKEY', owner.key);
  const spellings = [];
  for (let a = 0; a < 20; a++) {
    for (let b = 1; b <= 20; b++) {
      for (let c = 0; c <= 12; c++) spellings.push('/'.repeat(a) + 'users' + '/'.repeat(b) + 'floody' + '/'.repeat(c));
    }
  }
  spellings.length = 5000;
  const acks = await Promise.all(spellings.map((p) => flood.emit('ADD_LISTENER', p, 'CHANGE')));
  assert.ok(acks.every((a) => a.length === 2 && a[1] === true), 'every spelling is accepted');
  await owner.emit('INSERT', '/users/floody/box/', 'a', 1);
  // One event, echoing the spelling registered last.
  const got = await flood.take(1);
  assert.equal(got.length, 1);
  assert.equal(got[0].path, spellings[spellings.length - 1]);
  assert.deepEqual(got[0].args[2], { value: { name: 'Name floody', box: { a: 1 } } });

  // Distinct nodes count up to the cap (the CHANGE above is one of the 1,000).
  const more = await Promise.all(Array.from({ length: 1000 }, (_, i) =>
    flood.emit('ADD_LISTENER', `/users/floody/box/n${i}/`, 'CHILD_ADD')));
  assert.ok(more.slice(0, 999).every((a) => a[1] === true));
  assert.deepEqual(more[999], [{ error: 'too many listeners' }]);
  assert.deepEqual(await flood.emit('ADD_LISTENER', '/users/floody/box/n0/', 'CHILD_ADD'), [{}, true], 'a repeat is no new one');
  assert.deepEqual(await flood.emit('ADD_LISTENER', '/users/floody/box/n0/', 'CHANGE'), [{ error: 'too many listeners' }]);
  // The refused ones are not registered; the accepted ones still fire.
  await owner.emit('INSERT', '/users/floody/box/n998/', 'x', 1);
  await owner.emit('INSERT', '/users/floody/box/n999/', 'x', 1);
  const events = (await flood.take(3)).map((e) => [e.event, e.path]);
  assert.deepEqual(events, [['CHANGE', spellings[4999]], ['CHILD_ADD', '/users/floody/box/n998/'], ['CHANGE', spellings[4999]]]);
  owner.close();
  flood.close();
});
