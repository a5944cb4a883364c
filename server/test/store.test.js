'use strict';
// The storage interface itself, on the back end of this pass (SQLite in memory, or a fresh
// PostgreSQL database): what a write reads, the per-user size cap, schema migrations.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { openStore, TreeTooLarge } = require('../src/store');
const { freshDatabase, PG_ADMIN } = require('./helpers');
const { migrations, MIGRATIONS } = require('../src/store-sqlite');

// Every migration file's version, oldest first: a migrated database ends at the last one.
const VERSIONS = migrations(PG_ADMIN ? MIGRATIONS.replace(/sqlite$/, 'postgres') : MIGRATIONS).map((m) => m.version);
const LATEST = VERSIONS[VERSIONS.length - 1];

async function open(options = {}) {
  return PG_ADMIN ? openStore({ store: await freshDatabase(), ...options }) : openStore({ data: ':memory:', ...options });
}

// Counts the tree rows every query of the store's transactions returns.
function countRows(store) {
  const counter = { rows: 0 };
  const original = store._transaction.bind(store);
  store._transaction = (segs, fn) => original(segs, (tx) => fn(new Proxy(tx, {
    get(target, name) {
      const f = target[name];
      if (typeof f !== 'function') return f;
      return async (...args) => {
        const out = await f.apply(target, args);
        if (Array.isArray(out)) counter.rows += out.length;
        else if (out instanceof Map) counter.rows += out.size;
        else if (out && typeof out === 'object') counter.rows += 1;
        return out;
      };
    },
  })));
  return counter;
}

function countNodes(value) {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return 1;
  return 1 + Object.values(value).reduce((n, v) => n + countNodes(v), 0);
}

test('a small write under a large object reads and reports only what it names', async () => {
  const store = await open();
  try {
    const items = {};
    for (let i = 0; i < 3000; i++) items[`i${i}`] = { n: i, tag: 'x' };
    await store.set(['users', 'big', 'items'], items);
    const counter = countRows(store);
    const cases = [
      { name: 'merge at the owner', run: () => store.merge(['users', 'big'], { items: { i7: { n: 70 } } }),
        segs: ['users', 'big'], before: { items: { i7: { n: 7 } } }, after: { items: { i7: { n: 70 } } } },
      { name: 'merge a new member', run: () => store.merge(['users', 'big', 'items'], { fresh: { n: -1 } }),
        segs: ['users', 'big', 'items'], before: {}, after: { fresh: { n: -1 } } },
      { name: 'insert under the object', run: () => store.set(['users', 'big', 'items', 'new1'], { n: 1 }),
        segs: ['users', 'big', 'items', 'new1'], before: undefined, after: { n: 1 } },
      { name: 'remove a member by merge', run: () => store.merge(['users', 'big', 'items'], { i9: null }),
        segs: ['users', 'big', 'items'], before: { i9: { n: 9, tag: 'x' } }, after: {} },
    ];
    for (const c of cases) {
      counter.rows = 0;
      const change = await c.run();
      assert.deepEqual(change.segs, c.segs, c.name);
      assert.deepEqual(change.before, c.before, c.name);
      assert.deepEqual(change.after, c.after, c.name);
      assert.ok(counter.rows < 50, `${c.name}: read ${counter.rows} rows of a 9,000-node subtree`);
    }
    const now = await store.read(['users', 'big', 'items']);
    assert.equal(Object.keys(now).length, 3001);
    assert.deepEqual(now.i7, { n: 70, tag: 'x' });
    assert.equal(now.i9, undefined);
    assert.deepEqual(Object.keys(now).slice(-2), ['fresh', 'new1'], 'creation order kept');
  } finally {
    await store.close();
  }
});

test('a user tree past its cap is refused whole and the count follows every write', async () => {
  const seed = Number(process.env.SEED) || Date.now() % 100000;
  console.log(`tree cap: seed ${seed}`);
  let state = seed;
  const rand = (n) => { // mulberry32
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) % n;
  };
  const cap = 40;
  const store = await open({ maxUserNodes: cap });
  try {
    await store.set(['users', 'other'], { a: 1 });
    const randomValue = (depth) => {
      if (depth > 2 || rand(3) === 0) return rand(100);
      const v = {};
      for (let i = rand(9); i > 0; i--) v[`m${rand(8)}`] = randomValue(depth + 1);
      return v;
    };
    let refused = 0;
    let maxSeen = 0;
    for (let step = 0; step < 150; step++) {
      const at = ['users', 'a', `k${rand(4)}`, ...(rand(2) ? [`s${rand(3)}`] : [])];
      const kind = ['set', 'merge', 'remove'][rand(3)];
      const before = await store.read(['users', 'a']);
      try {
        if (kind === 'remove') await store.remove(at);
        else await store[kind](at, randomValue(0));
      } catch (e) {
        assert.ok(e instanceof TreeTooLarge, `step ${step}: ${e}`);
        refused++;
        assert.deepEqual(await store.read(['users', 'a']), before, `step ${step}: a refused write changed nothing`);
      }
      const tree = await store.read(['users', 'a']);
      const nodes = tree === undefined ? 0 : countNodes(tree);
      assert.equal(await store.userTreeSize('a'), nodes, `step ${step} (seed ${seed})`);
      assert.ok(nodes <= cap, `step ${step}: ${nodes} nodes`);
      maxSeen = Math.max(maxSeen, nodes);
    }
    assert.ok(refused > 0, `seed ${seed}: no write reached the cap (largest tree ${maxSeen})`);
    assert.deepEqual(await store.read(['users', 'other']), { a: 1 }, 'other users are not touched');
  } finally {
    await store.close();
  }
});

test('a database of the older schema is migrated with its data', async () => {
  const legacy = fs.readFileSync(path.join(__dirname, '..', 'migrations', PG_ADMIN ? 'postgres' : 'sqlite',
    '001_tree_accounts_keys.sql'), 'utf8');
  const rows = [['users', null], ['users/old', null], ['users/old/name', '"Old"'], ['users/old/box', null],
    ['users/old/box/x', '1'], ['games', null]];
  let store;
  let dir;
  if (PG_ADMIN) {
    const url = await freshDatabase();
    const { Client } = require('pg');
    const c = new Client({ connectionString: url });
    await c.connect();
    // Version 1 as an older server left it.
    await c.query(legacy);
    await c.query('CREATE TABLE schema_version (version INTEGER NOT NULL)');
    await c.query('INSERT INTO schema_version VALUES (1)');
    for (const [p, leaf] of rows) await c.query('INSERT INTO nodes (path, leaf) VALUES ($1, $2)', [p, leaf]);
    await c.end();
    store = await openStore({ store: url });
  } else {
    // A file from before schema versions were recorded.
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-old-'));
    const Database = require('better-sqlite3');
    const db = new Database(path.join(dir, 'dressup.sqlite'));
    db.exec(legacy);
    rows.forEach(([p, leaf], i) => db.prepare('INSERT INTO nodes VALUES (?, ?, ?)').run(p, leaf, i + 1));
    db.close();
    store = await openStore({ data: dir });
  }
  try {
    assert.equal(store.schemaVersion, LATEST);
    assert.deepEqual(await store.read(['users', 'old']), { name: 'Old', box: { x: 1 } });
    assert.equal(await store.userTreeSize('old'), 4);
    await store.set(['users', 'old', 'box', 'y'], 2);
    assert.equal(await store.userTreeSize('old'), 5);
  } finally {
    await store.close();
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('nodes migrating one database at once apply each migration once', { skip: !PG_ADMIN && 'PostgreSQL pass only' },
  async () => {
    const url = await freshDatabase();
    const stores = await Promise.all([1, 2, 3, 4].map(() => openStore({ store: url })));
    try {
      for (const s of stores) assert.equal(s.schemaVersion, LATEST);
      const { rows } = await stores[0].pool.query('SELECT version FROM schema_version ORDER BY version');
      assert.deepEqual(rows.map((r) => r.version), VERSIONS);
      // All four write at once; nothing is lost or doubled.
      await Promise.all(stores.map((s, i) => Promise.all(
        Array.from({ length: 25 }, (_, j) => s.set(['users', 'm', `n${i}_${j}`], j)))));
      const tree = await stores[1].read(['users', 'm']);
      assert.equal(Object.keys(tree).length, 100);
      assert.equal(await stores[2].userTreeSize('m'), 101);
    } finally {
      await Promise.all(stores.map((s) => s.close()));
    }
  });

test('an account and its profile are written together or not at all', async () => {
  const store = await open({ maxUserNodes: 5 });
  try {
    const fields = (username, name) => ({ username, email: `${username}@example.com`, name, password: null });
    await store.createAccount(fields('first', 'First'), { name: 'First' });
    assert.equal((await store.account('first')).name, 'First');
    // The account row is refused (taken): the profile stays as it was.
    await assert.rejects(store.createAccount(fields('first', 'Other'), { name: 'Other', extra: 1 }));
    assert.deepEqual(await store.read(['users', 'first']), { name: 'First' });
    // The profile is refused (past the cap): no account row either.
    await assert.rejects(store.createAccount(fields('big', 'Big'), { name: 'Big', a: 1, b: 2, c: 3, d: 4, e: 5 }),
      TreeTooLarge);
    assert.equal(await store.account('big'), undefined);
    assert.equal(await store.read(['users', 'big']), undefined);
  } finally {
    await store.close();
  }
});

test('a batch writes its tree changes and table rows together, or none of them', async () => {
  const store = await open();
  try {
    await store.createAccount({ username: 'batcher', name: 'Batcher' }, { name: 'Batcher' });
    const heard = [];
    store.onChange((c) => heard.push(c.segs.join('/')));
    const row = (tx) => tx.sql.run(`INSERT INTO scores (game, board, username, score, time) VALUES (?, ?, ?, ?, ?)`,
      ['g', 'b', 'batcher', 5, 1]);
    const out = await store.batch(async (tx) => {
      await row(tx);
      return { ops: [{ kind: 'set', segs: ['users', 'batcher', 'a'], value: 1 }, { kind: 'set', segs: ['notifications', 'batcher', 'n1'], value: { x: 1 } }], result: 'ok' };
    });
    assert.equal(out, 'ok');
    assert.deepEqual(heard, ['users/batcher/a', 'notifications'] /* the topmost new node */);
    // A plan that fails after its row, or a write that fails after the first: nothing stays.
    await assert.rejects(store.batch(async (tx) => {
      await tx.sql.run('DELETE FROM scores WHERE username = ?', ['batcher']);
      throw new Error('changed my mind');
    }), /changed my mind/);
    await assert.rejects(store.batch(async (tx) => {
      await tx.sql.run('DELETE FROM scores WHERE username = ?', ['batcher']);
      return { ops: [{ kind: 'set', segs: ['users', 'batcher', 'b'], value: 2 }, { kind: 'set', segs: [], value: 'not an object' }] };
    }));
    assert.equal((await store.sqlAll('SELECT score FROM scores WHERE username = ?', ['batcher'])).length, 1);
    assert.equal(await store.read(['users', 'batcher', 'b']), undefined);
    assert.deepEqual(heard, ['users/batcher/a', 'notifications'] /* the topmost new node */, 'nothing heard of what was undone');
    // A batch that names its tree may not write outside it.
    await assert.rejects(store.batch(async () => ({ ops: [{ kind: 'set', segs: ['users', 'other', 'x'], value: 1 }] }),
      ['users', 'batcher']), /writes \/users\/other\/x\//);
    assert.equal(await store.read(['users', 'other']), undefined);
  } finally {
    await store.close();
  }
});

test('a migration numbered below one already applied is still applied, once', { skip: PG_ADMIN ? 'SQLite pass only' : false }, () => {
  // Two branches add 004 and 005; the one with 005 lands first, so 004 arrives after 005 ran.
  const { migrate } = require('../src/store-sqlite');
  const Database = require('better-sqlite3');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-migrations-'));
  const db = new Database(':memory:');
  try {
    fs.writeFileSync(path.join(dir, '001_a.sql'), 'CREATE TABLE a (x INTEGER);');
    fs.writeFileSync(path.join(dir, '005_c.sql'), 'CREATE TABLE c (x INTEGER);');
    assert.equal(migrate(db, dir), 5);
    fs.writeFileSync(path.join(dir, '004_b.sql'), 'CREATE TABLE b (x INTEGER);');
    assert.equal(migrate(db, dir), 5);
    db.prepare('INSERT INTO b VALUES (1)').run();
    assert.equal(migrate(db, dir), 5, 'a third start applies nothing again');
    assert.deepEqual(db.prepare('SELECT version FROM schema_version ORDER BY version').all().map((r) => r.version), [1, 4, 5]);
  } finally {
    db.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
