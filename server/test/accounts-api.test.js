'use strict';
// Accounts over HTTP: sign-in and sign-out with the cookie, the password reset through the mail
// the server writes, and no password or hash ever leaving the server or reaching its log.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const os = require('node:os');
const { connect, post, postFrom, register, sleep, startServer } = require('./helpers');
const { inProcess, dumpTables } = require('./inproc');

let server;
before(async () => { server = await inProcess(); });
after(async () => { await server.stop(); });

const session = (key) => fetch(server.url + '/store-api/auth/session',
  { headers: key ? { cookie: `auth_key=${key}; ` } : {} });
const login = (username, password) => post(server, '/store-api/auth/login', { username, password });

// Reset requests are limited per address: each test sends them from its own.
const resetFrom = (from) => async (route, body) => {
  const r = await postFrom(server, from, `/store-api/auth/resetpassword/${route}`, body);
  return { status: r.status, json: async () => JSON.parse(r.text) };
};

// The reset key of the newest mail to `to` in the server's mail folder.
function mailedKey(to) {
  const files = fs.readdirSync(server.mailDir).filter((f) => f.endsWith('.eml')).sort().reverse();
  for (const f of files) {
    const text = fs.readFileSync(path.join(server.mailDir, f), 'utf8');
    if (text.split('\n').includes(`To: ${to}`)) return /^X-Dressup-Reset-Key: (\S+)$/m.exec(text)[1];
  }
  return null;
}

test('HTTP sign-in gives a key the cookie signs in with; sign-out revokes it, sockets included', async () => {
  const password = await register(server, 'hana');
  assert.equal((await session(null)).status, 401);
  const bad = await login('hana', 'not-it');
  assert.equal(bad.status, 401);
  assert.deepEqual(await bad.json(), { error: 'invalid username or password' });
  const r = await login('hana', password);
  assert.equal(r.status, 200);
  const { key, username } = await r.json();
  assert.equal(username, 'hana');
  assert.match(key, /^[0-9a-f]{64}$/);
  assert.deepEqual(await (await session(key)).json(), { username: 'hana' });

  const sock = await connect(server);
  assert.deepEqual((await sock.emit('SETKEY', key))[1], { username: 'hana' });
  assert.equal((await sock.emit('GET', '/users/hana/')).length, 2);
  const out = await post(server, '/store-api/auth/logout', {}, key);
  assert.deepEqual(await out.json(), { delete: true });
  assert.equal((await session(key)).status, 401, 'the old cookie no longer signs in');
  assert.deepEqual(await sock.emit('GET', '/users/hana/'), [{ error: 'forbidden' }], 'the socket was signed out');
  assert.deepEqual(await (await post(server, '/store-api/auth/logout', {}, key)).json(), { delete: false });
  sock.close();
});

test('password reset through the mailed key: once, for that account, revoking old sessions', async () => {
  const old = await register(server, 'ines');
  const { key: oldKey } = await (await login('ines', old)).json();
  const sock = await connect(server);
  await sock.emit('SETKEY', oldKey);

  const ask = resetFrom('127.0.0.71');
  const send = (email) => ask('send', { email });
  const known = await send('ines@example.com');
  const unknown = await send('nobody-here@example.com');
  assert.equal(known.status, 200);
  assert.equal(unknown.status, 200);
  assert.deepEqual(await known.json(), await unknown.json(), 'the reply does not tell who has an account');
  assert.equal(mailedKey('nobody-here@example.com'), null);
  const key = mailedKey('ines@example.com');
  assert.match(key, /^[A-HJ-NP-Z2-9]{12}$/);

  const reset = (body) => ask('reset', body);
  const refusals = [
    [{ email: 'ines@example.com', key: 'ABCDEFGHJKLM', password: 'newpass1' }, 'invalid or expired key'],
    [{ email: 'hana@example.com', key, password: 'newpass1' }, 'invalid or expired key'],
    [{ email: 'ines@example.com', key: `${key}/../x`, password: 'newpass1' }, 'invalid or expired key'],
    [{ email: 'ines@example.com', key, password: 'abc' }, 'invalid password'],
  ];
  for (const [body, error] of refusals) {
    const r = await reset(body);
    assert.equal(r.status, 400, JSON.stringify(body));
    assert.deepEqual(await r.json(), { error }, JSON.stringify(body));
  }
  // Typed in lower case with a space: still the key.
  const typed = `${key.slice(0, 6)} ${key.slice(6)}`.toLowerCase();
  const ok = await reset({ email: 'INES@example.com', key: typed, password: 'newpass1' });
  assert.equal(ok.status, 200);
  assert.equal((await reset({ email: 'ines@example.com', key, password: 'newpass2' })).status, 400, 'used once');

  assert.equal((await login('ines', old)).status, 401);
  assert.equal((await login('ines', 'newpass1')).status, 200);
  assert.equal((await session(oldKey)).status, 401, 'sessions from before the reset are revoked');
  await sleep(20);
  assert.deepEqual(await sock.emit('GET', '/users/ines/'), [{ error: 'forbidden' }]);
  sock.close();
});

test('a new reset request replaces the earlier key, and an expired key is refused', async () => {
  await register(server, 'jade');
  const ask = resetFrom('127.0.0.72');
  await ask('send', { email: 'jade@example.com' });
  const first = mailedKey('jade@example.com');
  await sleep(5);
  await ask('send', { email: 'jade@example.com' });
  const second = mailedKey('jade@example.com');
  assert.notEqual(first, second);
  const reset = (key) => ask('reset', { email: 'jade@example.com', key, password: 'newpass1' });
  assert.equal((await reset(first)).status, 400);
  await server.store.sqlRun('UPDATE reset_keys SET expires = ? WHERE username = ?', [Date.now() - 1, 'jade']);
  assert.equal((await reset(second)).status, 400);
  // The same key, made valid again, works: the refusal was its age.
  await server.store.sqlRun('UPDATE reset_keys SET expires = ? WHERE username = ?', [Date.now() + 60_000, 'jade']);
  assert.equal((await reset(second)).status, 200);
});

test('passwords are stored only as salted scrypt hashes, never logged, never in a reply', async () => {
  const secret = 'Sekr1t-Pa55word';
  for (const u of ['kira', 'kira2']) {
    assert.equal((await post(server, '/store-api/auth/register',
      { email: `${u}@example.com`, username: u, password: secret, name: 'Kira Kira' })).status, 200);
  }
  const { key } = await (await login('kira', secret)).json();
  await resetFrom('127.0.0.73')('send', { email: 'kira@example.com' });
  const rows = await server.store.sqlAll('SELECT username, password FROM accounts WHERE username IN (?, ?)',
    ['kira', 'kira2']);
  assert.equal(rows.length, 2);
  for (const r of rows) assert.match(r.password, /^scrypt\$16384\$8\$1\$[A-Za-z0-9+/=]{24}\$[A-Za-z0-9+/=]{88}$/);
  assert.notEqual(rows[0].password.split('$')[4], rows[1].password.split('$')[4], 'one salt per account');
  assert.ok(!(await dumpTables(server.store)).includes(secret), 'the password is nowhere in the database');
  assert.ok(!(await dumpTables(server.store)).includes(key), 'nor the login key');
  const replies = [];
  for (const [route, body] of [['/store-api/client/profile/get', { username: 'kira' }],
    ['/store-api/client/profile/getname', { username: 'kira' }],
    ['/store-api/client/profile/search', { text: 'kira' }]]) {
    replies.push(await (await post(server, route, body, key)).text());
  }
  replies.push(await (await session(key)).text());
  const sock = await connect(server);
  await sock.emit('SETKEY', key);
  replies.push(JSON.stringify(await sock.emit('GET', '/users/kira/')));
  sock.close();
  for (const text of replies) {
    assert.ok(!text.includes('scrypt') && !text.includes(secret) && !text.includes('@example.com'), text);
  }
  const log = server.stderr();
  assert.ok(!log.includes(secret) && !log.includes(key) && !log.includes('scrypt$'));
});

test('HTTP sign-in shares LOGIN\'s limits: 10 tries an account, then 429 with Retry-After', async () => {
  const password = await register(server, 'lola');
  const codes = [];
  for (let i = 0; i < 10; i++) {
    codes.push((await postFrom(server, `127.0.0.${120 + (i % 2)}`, '/store-api/auth/login', { username: 'lola', password: `x${i}` })).status);
  }
  assert.deepEqual(codes, Array(10).fill(401));
  const r = await postFrom(server, '127.0.0.122', '/store-api/auth/login', { username: 'lola', password });
  assert.equal(r.status, 429, 'the right password too, while the window is closed');
  assert.ok(Number(r.headers['retry-after']) > 60);
  assert.deepEqual(JSON.parse(r.text), { error: 'too many attempts' });
  assert.ok(!server.stderr().includes('x9'), 'typed passwords are not logged');
});

test('in development mode the mail goes to the data folder\'s "mail", or to --mail-dir, and is logged', async () => {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-data-'));
  const elsewhere = path.join(data, 'outbox');
  try {
    for (const [args, folder] of [[['--dev', '--data', data], path.join(data, 'mail')],
      [['--data', data, '--mail-dir', elsewhere], elsewhere]]) {
      const s = await startServer(args);
      try {
        await register(s, 'mona');
        const r = await post(s, '/store-api/auth/resetpassword/send', { email: 'mona@example.com' });
        assert.equal(r.status, 200);
        assert.ok(s.stderr().includes(`mail folder ${folder}`));
        const files = fs.readdirSync(folder).filter((f) => /^\d{13}-\d{6}-\d+\.eml$/.test(f));
        assert.equal(files.length, 1, folder);
        const text = fs.readFileSync(path.join(folder, files[0]), 'utf8');
        assert.match(text, /^To: mona@example\.com$/m);
        assert.match(text, /^X-Dressup-Reset-Key: [A-HJ-NP-Z2-9]{12}$/m);
      } finally {
        await s.stop();
      }
      fs.rmSync(path.join(data, 'dressup.sqlite'), { force: true });
      for (const f of ['dressup.sqlite-wal', 'dressup.sqlite-shm']) fs.rmSync(path.join(data, f), { force: true });
    }
    // Neither: no transport, and the request says so instead of claiming a mail went out.
    const plain = await startServer();
    try {
      await register(plain, 'nina');
      for (const email of ['nina@example.com', 'nobody-at-all@example.com']) {
        const r = await post(plain, '/store-api/auth/resetpassword/send', { email });
        assert.equal(r.status, 503, email);
        assert.deepEqual(await r.json(), { error: 'password reset is not available' }, email);
      }
    } finally {
      await plain.stop();
    }
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
});
