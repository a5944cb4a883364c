'use strict';
// Text that is not valid Unicode (an unpaired surrogate, which JSON can spell as "\ud800") is
// refused wherever the server would store it, so no reader ever gets a value it cannot decode.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, connect, post, signedIn } = require('./helpers');

let server;
let alice;
let bob;
before(async () => {
  server = await startServer();
  alice = await signedIn(server, 'alice');
  bob = await signedIn(server, 'bobby');
});
after(async () => {
  alice.close();
  bob.close();
  await server.stop();
});

const BAD = ['hi \ud800 there', 'x\udc00', 'end\ud83d', '\ude00\ud83d'];
const refused = [{ error: 'invalid unicode' }];

test('a message holding an unpaired surrogate is refused and the mailbox stays readable', async () => {
  await bob.emit('ADD_LISTENER', '/messages/', 'CHILD_ADD');
  for (const message of BAD) {
    const r = await post(server, '/store-api/client/message/send', { to: 'bobby', message }, alice.key);
    assert.equal(r.status, 400, JSON.stringify(message));
    assert.deepEqual(await r.json(), refused[0]);
  }
  assert.deepEqual(await bob.take(), [], 'nothing reached the receiver');
  assert.deepEqual(await bob.emit('GET', '/messages/'), [{}, { value: null }]);
  // Paired surrogates (an emoji) are valid text and go through unchanged.
  const ok = await post(server, '/store-api/client/message/send', { to: 'bobby', message: 'hi \u{1F600} there' }, alice.key);
  assert.equal(ok.status, 200);
  const { id } = await ok.json();
  const [, got] = await bob.emit('GET', `/messages/alice/bobby/${id}/message/`);
  assert.deepEqual(got, { value: 'hi \u{1F600} there' });
});

test('socket writes refuse it in values, member names, keys and paths; reads and listeners in paths', async () => {
  const cases = [];
  for (const bad of BAD) {
    cases.push(
      ['INSERT', '/users/alice/notes/', 'k', bad],
      ['INSERT', '/users/alice/notes/', 'k', { deep: { text: bad } }],
      ['INSERT', '/users/alice/notes/', 'k', ['fine', [bad]]],
      ['INSERT', '/users/alice/notes/', 'k', { [bad]: 1 }],
      ['INSERT', '/users/alice/notes/', bad, 1],
      ['INSERT', '/users/alice/notes/', bad, null],
      ['INSERT', `/users/alice/${bad}/`, 'k', 1],
      ['UPDATE', '/users/alice/notes/', { k: bad }],
      ['UPDATE', `/users/alice/notes/${bad}/`, 1],
      ['DELETE', `/users/alice/${bad}/`],
      ['GET', `/users/alice/${bad}/`],
      ['ADD_LISTENER', `/users/alice/${bad}/`, 'CHANGE'],
      ['ADD_LISTENER', '/users/alice/', bad],
      ['LOGIN', bad, 'password'],
      ['LOGIN', 'alice', bad],
      ['SETKEY', bad],
    );
  }
  // A long array is walked without overflowing the stack (an error here would be "internal error").
  cases.push(['INSERT', '/users/alice/notes/', 'k', [...Array(150_000).fill('ok'), BAD[0]]]);
  for (const [event, ...args] of cases) {
    assert.deepEqual(await alice.emit(event, ...args), refused, `${event} ${JSON.stringify(args)}`);
  }
  assert.deepEqual(await alice.emit('GET', '/users/alice/notes/'), [{}, { value: null }], 'nothing was written');
  assert.deepEqual(await alice.emit('GETKEY'), [{}, { key: alice.key, username: 'alice' }], 'still signed in');
  assert.deepEqual(await alice.emit('INSERT', '/users/alice/notes/', '\u{1F600}', 'caf\u00e9 \u{1F600}'), [{}, { key: '\u{1F600}' }]);
  assert.deepEqual(await alice.emit('GET', '/users/alice/notes/'), [{}, { value: { '\u{1F600}': 'caf\u00e9 \u{1F600}' } }]);
});

test('registration refuses it in every field and creates nothing', async () => {
  const good = { email: 'uni@example.com', username: 'unicode1', password: 'secret-pw', name: 'Uni Code' };
  for (const field of ['email', 'name', 'password', 'username']) {
    const r = await post(server, '/store-api/auth/register', { ...good, [field]: good[field] + '\ud800' });
    assert.equal(r.status, 400, field);
    assert.deepEqual(await r.json(), refused[0], field);
  }
  const c = await connect(server);
  assert.deepEqual(await c.emit('LOGIN', good.username, good.password), [{ error: 'invalid username or password' }]);
  assert.equal((await post(server, '/store-api/auth/register', good)).status, 200);
  c.close();
});

test('bytes that are not UTF-8 in an HTTP body are repaired to U+FFFD, never stored raw', async () => {
  const body = Buffer.concat([Buffer.from('{"to":"bobby","message":"bad '), Buffer.from([0xff, 0xc3]),
    Buffer.from(' bytes"}')]);
  const r = await fetch(server.url + '/store-api/client/message/send', {
    method: 'POST',
    headers: { 'content-type': 'application/json', cookie: `auth_key=${alice.key}; ` },
    body,
  });
  assert.equal(r.status, 200);
  const { id } = await r.json();
  const [, got] = await bob.emit('GET', `/messages/alice/bobby/${id}/message/`);
  assert.deepEqual(got, { value: 'bad \ufffd\ufffd bytes' });
});
