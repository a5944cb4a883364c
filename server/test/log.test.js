'use strict';
// The server's log after a session of mistyped and hostile requests: no password or key in it,
// no raw control character from a client.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, connect, post, signedIn } = require('./helpers');
const { escapeControls } = require('../src/log');

test('control characters are escaped, printable text is kept', () => {
  const cases = [
    ['plain /users/alice/ text', 'plain /users/alice/ text'],
    ['\u001b[2Jred\u0008\u0000', '\\x1b[2Jred\\x08\\x00'],
    ['a\nforged line\r\tz\u007f\u0085', 'a\\nforged line\\r\\tz\\x7f\\x85'],
    ['\u202eevil\u2028\u2066', '\\u202eevil\\u2028\\u2066'],
    ['caf\u00e9 \u{1F600} \ud800', 'caf\u00e9 \u{1F600} \\ud800'],
  ];
  for (const [raw, logged] of cases) assert.equal(escapeControls(raw), logged, JSON.stringify(raw));
});

test('after a session the log holds no password, no key and no raw control character', async () => {
  const server = await startServer();
  try {
    const user = await signedIn(server, 'logan');
    const typedAsName = 'Sup3r-Secret-typed-in-the-name-field';
    const wrong = 'wrong-password-xyz';
    const c = await connect(server);
    assert.deepEqual(await c.emit('LOGIN', typedAsName, user.password), [{ error: 'invalid username or password' }]);
    assert.deepEqual(await c.emit('LOGIN', 'logan', wrong), [{ error: 'invalid username or password' }]);
    await c.emit('LOGIN', `evil\u001b[31m${typedAsName}\u0000`, 'x');
    // A wrong key: the real one with its last character changed (never to itself).
    await c.emit('SETKEY', user.key.slice(0, -1) + (user.key.endsWith('0') ? '1' : '0'));
    const [, { key }] = await c.emit('LOGIN', 'logan', user.password);
    const hostile = [
      ['GET', '/games/\u001b[2J\u0008\u0000/'],
      ['INSERT', '/users/logan/\u202eevil\u2028/', 'k', 1], // allowed: written, and logged as every write
      ['GET', '/games/a\ud800b/'],
      ['ADD_LISTENER', '/users/logan/\u0007/', 'CHANGE'],
      ['ADD_LISTENER', '/users/logan/', 'CHANGE\u001b]0;title\u0007'],
      ['\u001b]0;pwned\u0007', '/users/'],
      ['INSERT', '/users/logan/notes/', 'k\u0000', 1],
    ];
    for (const [event, ...args] of hostile) await c.emit(event, ...args);
    const reg = await post(server, '/store-api/auth/register',
      { email: 'x@example.com', username: 'reg\u001bname', password: typedAsName, name: 'Nice Name' });
    assert.equal(reg.status, 400);
    await c.emit('LOGOUT');
    c.close();
    user.close();
    await server.stop();

    const logs = server.stderr();
    for (const secret of [typedAsName, wrong, user.password, user.key, key]) {
      assert.ok(!logs.includes(secret), `the log holds ${secret}`);
    }
    const raw = /[\u0000-\u0009\u000b-\u001f\u007f-\u009f\u2028\u2029\u202a-\u202e\u2066-\u2069]|[\ud800-\udfff]/u;
    assert.ok(!raw.test(logs), `raw control character in the log: ${JSON.stringify(logs.match(raw))}`);
    // What happened is still there, readable.
    assert.match(logs, /LOGIN failed: unknown user from 127\.0\.0\.1/);
    assert.match(logs, /LOGIN failed logan from 127\.0\.0\.1/);
    assert.match(logs, /SETKEY failed from 127\.0\.0\.1/);
    for (const shown of ['/games/\\x1b[2J\\x08\\x00/', '/users/logan/\\u202eevil\\u2028/', '/games/a\\ud800b/',
      'unknown event \\x1b]0;pwned\\x07', '/users/logan/\\x07/']) {
      assert.ok(logs.includes(shown), `the log shows ${shown}`);
    }
  } finally {
    await server.stop();
  }
});
