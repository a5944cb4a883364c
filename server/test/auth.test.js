'use strict';
// Accounts and sessions: register, LOGIN, SETKEY, GETKEY, LOGOUT, the HTTP cookie, dev Google sign-in.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, connect, post, register, signedIn } = require('./helpers');

let server;
before(async () => { server = await startServer(); });
after(async () => { await server.stop(); });

const session = (key, cookie = `auth_key=${key}; `) =>
  fetch(server.url + '/store-api/auth/session', { headers: key === null ? {} : { cookie } });

test('registration enforces the field rules', async () => {
  const good = { email: 'reg@example.com', username: 'reg_user', password: 'secret', name: 'Regina' };
  const cases = [
    [{ username: 'abc' }, 'invalid username'],
    [{ username: 'a'.repeat(33) }, 'invalid username'],
    [{ username: 'has space' }, 'invalid username'],
    [{ username: '../etc' }, 'invalid username'],
    [{ username: 'a.b.c' }, 'invalid username'],
    [{ username: 'length' }, 'invalid username'],
    [{ username: 'google-123' }, 'invalid username'],
    [{ username: 12345 }, 'invalid username'],
    [{ password: 'abc' }, 'invalid password'],
    [{ password: 'x'.repeat(257) }, 'invalid password'],
    [{ email: 'no-at-sign' }, 'invalid email'],
    [{ email: 'a/b@example.com' }, 'invalid email'],
    [{ name: 'abc' }, 'invalid name'],
    [{ name: '<i>fake</i>' }, 'invalid name'],
    [{ name: 'Line\nbreak' }, 'invalid name'],
    [{ name: 'Del\u007fete' }, 'invalid name'],
    [{ name: 'Right\u202eleft' }, 'invalid name'],
    [{ name: 'Para\u2029graph' }, 'invalid name'],
  ];
  for (const [change, reason] of cases) {
    const r = await post(server, '/store-api/auth/register', { ...good, ...change });
    assert.equal(r.status, 400, JSON.stringify(change));
    assert.equal(await r.text(), reason, JSON.stringify(change));
  }
  assert.equal((await post(server, '/store-api/auth/register', good)).status, 200);
  const again = await post(server, '/store-api/auth/register', { ...good, email: 'other@example.com' });
  assert.equal(again.status, 400);
  assert.equal(await again.text(), 'username taken');
  const sameMail = await post(server, '/store-api/auth/register', { ...good, username: 'reg_user2' });
  assert.equal(await sameMail.text(), 'email taken');
  const otherCase = await post(server, '/store-api/auth/register', { ...good, username: 'reg_user3', email: 'REG@example.com' });
  assert.equal(await otherCase.text(), 'email taken', 'one account per address, whatever its letter case');
});

test('LOGIN binds the socket, answers a fresh 256-bit hex key, and refuses bad credentials alike', async () => {
  const password = await register(server, 'carol');
  const c = await connect(server);
  for (const args of [['carol', 'wrong'], ['nobody', 'whatever'], ['Carol', password], ['carol'], [1, 2]]) {
    assert.deepEqual(await c.emit('LOGIN', ...args), [{ error: 'invalid username or password' }], JSON.stringify(args));
  }
  assert.deepEqual(await c.emit('GET', '/users/carol/'), [{ error: 'forbidden' }]);
  const [e0, { key }] = await c.emit('LOGIN', 'carol', password);
  assert.deepEqual(e0, {});
  assert.match(key, /^[0-9a-f]{64}$/);
  // LOGIN alone signs the socket in: the game does not send SETKEY after it.
  assert.deepEqual(await c.emit('GET', '/users/carol/'), [{}, { value: { name: 'Name carol' } }]);
  assert.deepEqual(await c.emit('GETKEY'), [{}, { key, username: 'carol' }]);
  const [, second] = await c.emit('LOGIN', 'carol', password);
  assert.notEqual(second.key, key, 'one key per sign-in');
  c.close();
});

test('SETKEY signs a new connection in by key; a bad key is an error', async () => {
  const a = await signedIn(server, 'dave');
  const b = await connect(server);
  for (const bad of ['', 'f'.repeat(64), a.key.toUpperCase(), a.key + ' ', 42, null]) {
    assert.deepEqual(await b.emit('SETKEY', bad), [{ error: 'invalid key' }], String(bad));
  }
  assert.deepEqual(await b.emit('GETKEY'), [{ error: 'not signed in' }]);
  assert.deepEqual(await b.emit('SETKEY', a.key), [{}, { username: 'dave' }]);
  assert.deepEqual(await b.emit('GET', '/users/dave/name/'), [{}, { value: 'Name dave' }]);
  a.close();
  b.close();
});

test('LOGOUT revokes the key everywhere: sockets, later SETKEY and the HTTP cookie', async () => {
  const a = await signedIn(server, 'erin');
  const other = await connect(server);
  await other.emit('SETKEY', a.key);
  await other.emit('ADD_LISTENER', '/users/erin/', 'CHANGE');
  assert.equal((await session(a.key)).status, 200);

  assert.deepEqual(await a.emit('LOGOUT'), [{}, { delete: true }]);
  assert.deepEqual(await a.emit('LOGOUT'), [{}, { delete: false }]);
  for (const c of [a, other]) assert.deepEqual(await c.emit('GET', '/users/erin/'), [{ error: 'forbidden' }]);
  const fresh = await connect(server);
  assert.deepEqual(await fresh.emit('SETKEY', a.key), [{ error: 'invalid key' }]);
  // The game keeps sending the old cookie after logging out.
  assert.equal((await session(a.key)).status, 401);
  // Other sign-ins of the same user stay valid.
  const [, { key }] = await fresh.emit('LOGIN', 'erin', a.password);
  assert.equal((await session(key)).status, 200);
  for (const c of [a, other, fresh]) c.close();
});

test('the HTTP cookie authenticates, with or without the trailing "; "', async () => {
  const a = await signedIn(server, 'frank');
  const cases = [
    [`auth_key=${a.key}; `, 200],
    [`auth_key=${a.key}`, 200],
    [`theme=dark; auth_key=${a.key}; `, 200],
    [`auth_key=${a.key.slice(0, 63)}; `, 401],
    [`auth-key=${a.key}; `, 401],
    ['', 401],
  ];
  for (const [cookie, status] of cases) {
    const r = await session(a.key, cookie);
    assert.equal(r.status, status, cookie);
    assert.deepEqual(await r.json(), status === 200 ? { username: 'frank' } : { error: 'not signed in' });
  }
  assert.equal((await session(null)).status, 401);
  a.close();
});

test('the dev Google token is refused without --dev', async () => {
  const r = await post(server, '/store-api/auth/google', { token: 'dev-google:12345' });
  const text = await r.text();
  assert.match(text, /error/);
  const c = await connect(server);
  assert.deepEqual(await c.emit('LOGIN', 'google-12345', 'dev-google:12345'), [{ error: 'invalid username or password' }]);
  c.close();
});

test('dev Google sign-in creates the account once and answers a bare key (--dev)', async () => {
  const dev = await startServer(['--dev']);
  try {
    const exchange = (token) => post(dev, '/store-api/auth/google', { token });
    const r1 = await exchange('dev-google:4242');
    const key1 = await r1.text();
    assert.equal(r1.status, 200);
    assert.match(key1, /^[0-9a-f]{64}$/);
    const c = await connect(dev);
    assert.deepEqual(await c.emit('SETKEY', key1), [{}, { username: 'google-4242' }]);
    assert.deepEqual(await c.emit('GET', '/users/google-4242/'), [{}, { value: { name: 'google-4242' } }]);
    // The socket form signs the same account in.
    const [, { key: key2 }] = await c.emit('LOGIN', 'google-4242', 'dev-google:4242');
    assert.notEqual(key2, key1);
    assert.deepEqual(await c.emit('LOGIN', 'google-4243', 'dev-google:4242'), [{ error: 'invalid username or password' }]);
    for (const bad of ['4242', 'dev-google:', 'dev-google:a/b', 'dev-google:' + 'x'.repeat(26), 7]) {
      const r = await exchange(bad);
      assert.equal(r.status, 400);
      assert.match(await r.text(), /error/, String(bad));
    }
    c.close();
  } finally {
    await dev.stop();
  }
});

test('log lines never contain a password or a login key', async () => {
  const a = await signedIn(server, 'grace');
  await a.emit('LOGIN', 'grace', 'not-the-password-zz');
  const b = await connect(server);
  await b.emit('SETKEY', a.key);
  await a.emit('LOGOUT');
  await fetch(server.url + '/store-api/auth/session', { headers: { cookie: `auth_key=${a.key}; ` } });
  const logs = server.stderr();
  assert.match(logs, /LOGIN grace/);
  for (const secret of [a.password, 'not-the-password-zz', a.key]) assert.ok(!logs.includes(secret), secret);
  a.close();
  b.close();
});
