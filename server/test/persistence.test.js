'use strict';
// A --data folder keeps accounts, keys and the tree across a restart; keys are stored hashed.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const Database = require('better-sqlite3');
const { startServer, connect, signedIn } = require('./helpers');

test('accounts, login keys and data survive a restart; SIGTERM exits cleanly', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-data-'));
  try {
    const first = await startServer(['--data', dir]);
    const alice = await signedIn(first, 'alice');
    await alice.emit('INSERT', '/users/alice/notes/', 'b', { t: 'second' });
    await alice.emit('INSERT', '/users/alice/notes/', 'a', { t: 'first' });
    alice.close();
    assert.equal(await first.stop(), 0);

    // Only a hash of the key is on disk, and no password in the clear.
    const file = fs.readFileSync(path.join(dir, 'dressup.sqlite'));
    assert.ok(!file.includes(Buffer.from(alice.key)), 'raw key on disk');
    assert.ok(!file.includes(Buffer.from(alice.password)), 'raw password on disk');
    const db = new Database(path.join(dir, 'dressup.sqlite'), { readonly: true });
    assert.match(db.prepare('SELECT password FROM accounts WHERE username = ?').get('alice').password,
      /^scrypt\$16384\$8\$1\$/);
    db.close();

    const second = await startServer(['--data', dir]);
    const c = await connect(second);
    assert.deepEqual(await c.emit('SETKEY', alice.key), [{}, { username: 'alice' }]);
    const [, notes] = await c.emit('GET', '/users/alice/notes/');
    assert.deepEqual(Object.keys(notes.value), ['b', 'a'], 'member order kept');
    assert.deepEqual(notes.value.a, { t: 'first' });
    const [, key2] = await c.emit('LOGIN', 'alice', alice.password);
    assert.match(key2.key, /^[0-9a-f]{64}$/);
    // The seeded catalogue is not re-seeded over existing data.
    assert.deepEqual(await c.emit('GET', '/games/dress-game/settings/'), [{}, { value: { last_db_version: 1 } }]);
    c.close();
    assert.equal(await second.stop(), 0);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
