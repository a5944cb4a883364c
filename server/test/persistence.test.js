'use strict';
// The store (a --data folder, or a PostgreSQL database) keeps accounts, keys and the tree across a
// restart; keys are stored hashed.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const Database = require('better-sqlite3');
const { startServer, connect, signedIn, freshDatabase, PG_ADMIN } = require('./helpers');

// The stored rows and bytes of one test database, SQLite file or PostgreSQL database alike.
async function openDatabase() {
  if (PG_ADMIN) {
    const url = await freshDatabase();
    const { Client } = require('pg');
    return {
      args: ['--store', url],
      async passwordOf(user) {
        const c = new Client({ connectionString: url });
        await c.connect();
        try {
          return (await c.query('SELECT password FROM accounts WHERE username = $1', [user])).rows[0].password;
        } finally {
          await c.end();
        }
      },
      // Every stored text, as one buffer.
      async dump() {
        const c = new Client({ connectionString: url });
        await c.connect();
        try {
          const parts = [];
          for (const t of ['accounts', 'login_keys', 'nodes']) {
            parts.push(JSON.stringify((await c.query(`SELECT * FROM ${t}`)).rows));
          }
          return Buffer.from(parts.join('\n'));
        } finally {
          await c.end();
        }
      },
      cleanup() {},
    };
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-data-'));
  const file = path.join(dir, 'dressup.sqlite');
  return {
    args: ['--data', dir],
    async passwordOf(user) {
      const db = new Database(file, { readonly: true });
      try {
        return db.prepare('SELECT password FROM accounts WHERE username = ?').get(user).password;
      } finally {
        db.close();
      }
    },
    async dump() {
      return fs.readFileSync(file);
    },
    cleanup: () => fs.rmSync(dir, { recursive: true, force: true }),
  };
}

test('accounts, login keys and data survive a restart; SIGTERM exits cleanly', async () => {
  const store = await openDatabase();
  try {
    const first = await startServer(store.args);
    const alice = await signedIn(first, 'alice');
    await alice.emit('INSERT', '/users/alice/notes/', 'b', { t: 'second' });
    await alice.emit('INSERT', '/users/alice/notes/', 'a', { t: 'first' });
    alice.close();
    assert.equal(await first.stop(), 0);

    // Only a hash of the key is stored, and no password in the clear.
    const stored = await store.dump();
    assert.ok(!stored.includes(Buffer.from(alice.key)), 'raw key stored');
    assert.ok(!stored.includes(Buffer.from(alice.password)), 'raw password stored');
    assert.match(await store.passwordOf('alice'), /^scrypt\$16384\$8\$1\$/);

    const second = await startServer(store.args);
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
    store.cleanup();
  }
});
