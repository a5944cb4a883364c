'use strict';
// Sign-in floods: LOGIN, SETKEY, register and password reset are limited per address and per
// account, and a flood from one address does not hold up anybody else's sign-in.
// Each case connects from its own loopback address (127.0.0.0/8 all reach the server) so that
// the per-address windows of one case do not touch another's.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, connect, postFrom, register, sleep } = require('./helpers');

let server;
before(async () => { server = await startServer(); });
after(async () => { await server.stop(); });

const BAD = [{ error: 'invalid username or password' }];
const LIMITED = [{ error: 'too many attempts' }];

test('wrong passwords for one account: 10 are checked, the rest refused, from any address', async () => {
  const password = await register(server, 'victim');
  const c = await connect(server, { from: '127.0.0.11' });
  const answers = [];
  for (let i = 0; i < 200; i++) answers.push((await c.emit('LOGIN', 'victim', `guess-${i}`))[0].error);
  assert.deepEqual(answers.slice(0, 10), Array(10).fill(BAD[0].error));
  // The address allows 30 attempts a minute, so attempts 11..30 are refused by the account's
  // window and 31.. by the address's.
  assert.deepEqual(answers.slice(10), Array(190).fill(LIMITED[0].error));
  // Locked for everyone, the right password included, until the window closes.
  const other = await connect(server, { from: '127.0.0.12' });
  assert.deepEqual(await other.emit('LOGIN', 'victim', password), LIMITED);
  // Other accounts are not affected.
  const p2 = await register(server, 'bystander');
  const [e0, e1] = await other.emit('LOGIN', 'bystander', p2);
  assert.deepEqual(e0, {});
  assert.match(e1.key, /^[0-9a-f]{64}$/);
  c.close();
  other.close();
});

test('one address: 30 LOGIN attempts a minute, whatever the names', async () => {
  // Attempts on the account locked above cost no password check but count for the address.
  const c = await connect(server, { from: '127.0.0.21' });
  for (let i = 0; i < 29; i++) assert.deepEqual(await c.emit('LOGIN', 'victim', `again-${i}`), LIMITED);
  const password = await register(server, 'neighbour');
  assert.deepEqual((await c.emit('LOGIN', 'neighbour', password))[0], {}, 'the 30th attempt is checked');
  assert.deepEqual(await c.emit('LOGIN', 'neighbour', password), LIMITED, 'the 31st is not');
  assert.deepEqual(await c.emit('LOGIN', 'nobody1', 'whatever'), LIMITED);
  c.close();
});

test('a flood of 400 concurrent wrong sign-ins is refused while a real sign-in gets through quickly', async () => {
  const password = await register(server, 'realuser');
  const flooders = await Promise.all(Array.from({ length: 8 }, () => connect(server, { from: '127.0.0.31' })));
  const started = Date.now();
  const flood = [];
  for (let i = 0; i < 400; i++) flood.push(flooders[i % 8].emit('LOGIN', `target${i % 5}`, `wrong-${i}`));
  await sleep(5); // the flood is in, queued or refused
  const real = await connect(server, { from: '127.0.0.32' });
  const t0 = Date.now();
  const [e0, e1] = await real.emit('LOGIN', 'realuser', password);
  const waited = Date.now() - t0;
  assert.deepEqual(e0, {});
  assert.match(e1.key, /^[0-9a-f]{64}$/);
  // Two password checks at most run ahead of it (one scrypt is 50-100 ms here).
  assert.ok(waited < 1000, `the real sign-in waited ${waited} ms`);
  const answers = (await Promise.all(flood)).map((a) => a[0].error);
  const checked = answers.filter((e) => e === BAD[0].error).length;
  assert.equal(answers.length - checked, answers.filter((e) => e === LIMITED[0].error).length);
  assert.ok(checked <= 30, `${checked} flood attempts were checked`);
  assert.ok(Date.now() - started < 5000, 'the flood was answered quickly');
  for (const f of [...flooders, real]) f.close();
});

test('failed SETKEYs: 30 a minute per address, then SETKEY is refused from there', async () => {
  const realKey = await (async () => {
    const password = await register(server, 'keyholder');
    const c = await connect(server, { from: '127.0.0.41' });
    const [, { key }] = await c.emit('LOGIN', 'keyholder', password);
    c.close();
    return key;
  })();
  const c = await connect(server, { from: '127.0.0.42' });
  const answers = [];
  for (let i = 0; i < 40; i++) answers.push((await c.emit('SETKEY', i.toString(16).padStart(64, '0')))[0].error);
  // The 31st failed key closes the window; later ones are not even looked at.
  assert.deepEqual(answers, [...Array(31).fill('invalid key'), ...Array(9).fill('too many attempts')]);
  assert.deepEqual(await c.emit('SETKEY', realKey), LIMITED);
  const elsewhere = await connect(server, { from: '127.0.0.43' });
  assert.deepEqual(await elsewhere.emit('SETKEY', realKey), [{}, { username: 'keyholder' }]);
  c.close();
  elsewhere.close();
});

test('register: 20 an hour per address and 3 per e-mail address, answered 429 with Retry-After', async () => {
  const reg = (from, i, { email = `flood${i}@example.com`, username = `flood_${from.split('.')[3]}_${i}` } = {}) =>
    postFrom(server, from, '/store-api/auth/register', { email, username, password: 'password1', name: 'Flood Name' });
  // Refusals of a taken name count too (they tell which names exist) and cost no hashing.
  const answers = [];
  for (let i = 0; i < 25; i++) {
    const r = await reg('127.0.0.51', i, { username: 'flood_taken' });
    answers.push([r.status, r.text]);
  }
  assert.deepEqual(answers, [[200, 'registered'], ...Array(19).fill([400, 'username taken']),
    ...Array(5).fill([429, 'too many attempts'])]);
  const r = await reg('127.0.0.51', 99);
  assert.equal(r.status, 429);
  assert.ok(Number(r.headers['retry-after']) > 3000, `Retry-After ${r.headers['retry-after']}`);
  // Invalid requests cost nothing and are not counted.
  const invalid = await postFrom(server, '127.0.0.52', '/store-api/auth/register', { username: 'x' });
  assert.equal(invalid.status, 400);
  // One e-mail address: 3 tries (one success, two "email taken"), then 429, in any letter case.
  const perMail = [];
  for (const [i, email] of ['same@example.com', 'same@example.com', 'same@example.com', 'SAME@example.com'].entries()) {
    const got = await reg(`127.0.0.${53 + i}`, i, { email });
    perMail.push([got.status, got.text]);
  }
  assert.deepEqual(perMail, [[200, 'registered'], [400, 'email taken'], [400, 'email taken'], [429, 'too many attempts']]);
});

test('password reset: 10 requests an hour per address, 3 per e-mail address, 429 in JSON', async () => {
  // This server has no mail folder: "send" answers 503 whatever the address; "reset" refuses the
  // key (400). Both count.
  const reset = (from, email, route = 'send') =>
    postFrom(server, from, `/store-api/auth/resetpassword/${route}`, { email, key: 'ABCDEFGHJKLM', password: 'newpass' });
  const perAddress = [];
  for (let i = 0; i < 12; i++) perAddress.push((await reset('127.0.0.61', `r${i}@example.com`, i % 2 ? 'reset' : 'send')).status);
  assert.deepEqual(perAddress, [503, 400, 503, 400, 503, 400, 503, 400, 503, 400, 429, 429]);
  const perMail = [];
  for (let i = 0; i < 4; i++) perMail.push(await reset(`127.0.0.${62 + i}`, 'who@example.com'));
  assert.deepEqual(perMail.map((r) => r.status), [503, 503, 503, 429]);
  assert.deepEqual(JSON.parse(perMail[3].text), { error: 'too many attempts' });
  assert.match(perMail[3].headers['content-type'], /^application\/json/);
});

test('a flood is logged once per window, without the names it tried', () => {
  const logs = server.stderr();
  assert.equal(logs.match(/LOGIN limit reached \(login:addr\) neighbour from 127\.0\.0\.21/g).length, 1);
  assert.equal(logs.match(/LOGIN limit reached \(login:addr\): unknown user from 127\.0\.0\.31/g).length, 1);
  assert.equal(logs.match(/LOGIN limit reached \(login:acct\) victim from 127\.0\.0\.11/g).length, 1);
  assert.equal(logs.match(/SETKEY limit reached \(setkey:addr\) from 127\.0\.0\.42/g).length, 1);
  assert.equal(logs.match(/register limit reached \(register:addr\) from 127\.0\.0\.51/g).length, 1);
  for (const typed of ['nobody1', 'target0', 'wrong-', 'guess-', 'again-']) assert.ok(!logs.includes(typed), typed);
});
