'use strict';
// The PostgreSQL back end (pg): any number of server processes on one database.
//
// Every statement is parameterised. A tree write is one transaction that first takes an advisory
// lock on the tree it writes under (its first two segments; writes above that depth lock out
// everyone), so writes to one user's tree run one after the other on every node and see each
// other's commits, while different users' writes run side by side. Migrations run under one
// advisory lock, so nodes started together apply each one exactly once.

const fs = require('node:fs');
const path = require('node:path');
const { Pool } = require('pg');
const { Store, StoreUnavailable } = require('./store');
const { migrations } = require('./store-sqlite');

const MIGRATIONS = path.join(__dirname, '..', 'migrations', 'postgres');
const MIGRATION_LOCK = 0x64726573; // any fixed number: every node takes the same one
const GLOBAL_TREE_LOCK = 0;
const CONNECT_TIMEOUT_MS = 5000;
const STATEMENT_TIMEOUT_MS = 15000;

// Errors that mean "the database is not there", as opposed to a fault in the request.
function unavailable(e) {
  if (!e) return false;
  if (['ECONNREFUSED', 'ECONNRESET', 'ETIMEDOUT', 'EPIPE', 'ENOTFOUND', 'EHOSTUNREACH'].includes(e.code)) return true;
  // 57P01..57P03: shut down by the administrator, crash, cannot connect now; 08xxx: connection.
  if (typeof e.code === 'string' && (/^57P0[123]$/.test(e.code) || e.code.startsWith('08'))) return true;
  // 57014: statement timeout (the server did not answer in time).
  if (e.code === '57014') return true;
  return /Connection terminated|timeout exceeded when trying to connect|Client has encountered a connection error/
    .test(String(e.message));
}

function wrap(e) {
  if (unavailable(e)) {
    const w = new StoreUnavailable(`database unavailable: ${e.code || ''} ${e.message}`.trim());
    w.cause = e;
    return w;
  }
  return e;
}

async function migrate(pool, dir = MIGRATIONS) {
  const client = await pool.connect();
  try {
    await client.query('SELECT pg_advisory_lock($1)', [MIGRATION_LOCK]);
    try {
      await client.query('CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)');
      // Every migration not yet recorded (by the set, not the highest; see store-sqlite.js).
      const { rows } = await client.query('SELECT version FROM schema_version');
      const applied = new Set(rows.map((r) => Number(r.version)));
      for (const m of migrations(dir)) {
        if (applied.has(m.version)) continue;
        await client.query('BEGIN');
        try {
          await client.query(m.sql);
          await client.query('INSERT INTO schema_version (version) VALUES ($1)', [m.version]);
          await client.query('COMMIT');
        } catch (e) {
          await client.query('ROLLBACK').catch(() => {});
          throw new Error(`migration ${m.file} failed: ${e.message}`);
        }
        applied.add(m.version);
      }
      return applied.size ? Math.max(...applied) : 0;
    } finally {
      await client.query('SELECT pg_advisory_unlock($1)', [MIGRATION_LOCK]).catch(() => {});
    }
  } finally {
    client.release();
  }
}

// The tree operations over one query function (a pool for reads, a client in a transaction).
// Statements are named (one name per text, for the whole process), so each connection parses and
// plans each one once.
const statementNames = new Map();
function named(query) {
  return (sql, args) => {
    if (!statementNames.has(sql)) statementNames.set(sql, `tree${statementNames.size}`);
    return query({ name: statementNames.get(sql), text: sql, values: args });
  };
}

function treeOps(plain) {
  const query = named(plain);
  const rows = async (sql, args) => (await query(sql, args)).rows;
  return {
    row: async (p) => (await rows('SELECT leaf FROM nodes WHERE path = $1', [p]))[0],
    rows: async (paths) => new Map((await rows('SELECT path, leaf FROM nodes WHERE path = ANY($1::text[])', [paths]))
      .map((r) => [r.path, r.leaf])),
    subtree: (p) => rows(`SELECT path, leaf FROM nodes WHERE path = $1 OR (path >= $1 || '/' AND path < $1 || '0')
                          ORDER BY seq`, [p]),
    all: () => rows('SELECT path, leaf FROM nodes ORDER BY seq'),
    withSubtree: (paths, p) => rows(`SELECT path, leaf FROM nodes WHERE path = ANY($1::text[])
      OR path = $2 OR (path >= $2 || '/' AND path < $2 || '0') ORDER BY seq`, [paths, p]),
    insert: async (p, leaf) => void await query('INSERT INTO nodes (path, leaf) VALUES ($1, $2)', [p, leaf]),
    // One statement; rows take their seq in array order, so parents stay older than children.
    insertMany: async (paths, leaves) => void await query(`INSERT INTO nodes (path, leaf)
      SELECT p, l FROM unnest($1::text[], $2::text[]) WITH ORDINALITY AS t(p, l, o) ORDER BY o`, [paths, leaves]),
    setLeaf: async (p, leaf) => void await query('UPDATE nodes SET leaf = $1 WHERE path = $2', [leaf, p]),
    delOne: async (p) => (await query('DELETE FROM nodes WHERE path = $1', [p])).rowCount,
    delBelow: async (p) => (await query(`DELETE FROM nodes WHERE path >= $1 || '/' AND path < $1 || '0'`, [p])).rowCount,
    delAll: async () => (await query('DELETE FROM nodes')).rowCount,
    children: async (p) => (await rows(`SELECT path FROM nodes WHERE path >= $1 || '/' AND path < $1 || '0' AND
                                        strpos(substr(path, length($1) + 2), '/') = 0`, [p])).map((r) => r.path),
    rootChildren: async () => (await rows(`SELECT path FROM nodes WHERE strpos(path, '/') = 0`)).map((r) => r.path),
    addSize: async (user, delta) => Number((await rows(`INSERT INTO tree_sizes (username, nodes) VALUES ($1, $2)
        ON CONFLICT (username) DO UPDATE SET nodes = tree_sizes.nodes + EXCLUDED.nodes RETURNING nodes`,
    [user, delta]))[0].nodes),
    resetSizes: async () => void await query('DELETE FROM tree_sizes'),
    insertAccount: async ({ username, email, name, password }) => void await query(
      'INSERT INTO accounts (username, email, name, password, created) VALUES ($1, $2, $3, $4, $5)',
      [username, email ?? null, name, password ?? null, Date.now()]),
  };
}

class PgStore extends Store {
  // Connects, migrates and resolves to the store; rejects with a StoreUnavailable when the
  // database cannot be reached.
  static async open(url, { poolSize = 20, log = () => {}, maxUserNodes } = {}) {
    const pool = new Pool({
      connectionString: url,
      max: poolSize,
      connectionTimeoutMillis: CONNECT_TIMEOUT_MS,
      statement_timeout: STATEMENT_TIMEOUT_MS,
      query_timeout: STATEMENT_TIMEOUT_MS + 1000,
    });
    // An idle connection that dies (the database restarted) must not take the process with it;
    // the pool replaces it on the next request.
    pool.on('error', (e) => log('database connection lost:', e.message));
    let version;
    try {
      version = await migrate(pool);
    } catch (e) {
      await pool.end().catch(() => {});
      throw wrap(e);
    }
    const store = new PgStore(pool, { maxUserNodes });
    store.schemaVersion = version;
    return store;
  }

  constructor(pool, { maxUserNodes } = {}) {
    // Other nodes write the same database: a local read cache would go stale.
    super({ cacheReads: false, maxUserNodes });
    this.pool = pool;
    this.queues = new Map(); // lock name -> the last write queued on it
    this.reader = treeOps((sql, args) => this._q(sql, args));
  }

  async _q(sql, args) {
    try {
      return await this.pool.query(sql, args);
    } catch (e) {
      throw wrap(e);
    }
  }

  async close() {
    await this.pool.end();
  }

  _reader() {
    return this.reader;
  }

  // Writes that would wait on one advisory lock wait here instead, one after another, so they do
  // not hold pool connections that reads and other users' writes need.
  async _transaction(segs, fn, committed = () => {}) {
    const lock = segs.length >= 2 ? segs.slice(0, 2).join('/') : '';
    const prev = this.queues.get(lock) || Promise.resolve();
    let release;
    const mine = new Promise((r) => { release = r; });
    const link = prev.then(() => mine);
    this.queues.set(lock, link);
    await prev;
    let unlocked = Promise.resolve();
    try {
      const r = await this._locked(segs, fn, committed);
      unlocked = r.unlocked;
      return r.out;
    } finally {
      // The caller hears of the commit at once; the next write of this tree here waits for the unlock.
      unlocked.finally(() => {
        release();
        if (this.queues.get(lock) === link) this.queues.delete(lock);
      });
    }
  }

  // The tree's lock is a session lock taken in the transaction and given up after `committed`
  // ran, so a change is published before any later write to the tree can commit.
  async _locked(segs, fn, committed) {
    let client;
    try {
      client = await this.pool.connect();
    } catch (e) {
      throw wrap(e);
    }
    let broken = false;
    const query = async (sql, args) => {
      try {
        return await client.query(sql, args);
      } catch (e) {
        if (unavailable(e)) broken = true;
        throw wrap(e);
      }
    };
    const [lockSql, args] = segs.length >= 2
      ? ['SELECT pg_advisory_lock_shared($1), pg_advisory_lock(hashtext($2))', [GLOBAL_TREE_LOCK, segs.slice(0, 2).join('/')]]
      : ['SELECT pg_advisory_lock($1)', [GLOBAL_TREE_LOCK]];
    // Every session lock of the connection, including one half taken by a lock statement that
    // failed (a time-out while waiting for the second), before it goes back to the pool.
    const unlock = async () => {
      if (!broken) await client.query('SELECT pg_advisory_unlock_all()').catch(() => { broken = true; });
      client.release(broken); // a broken connection is closed, and its session locks go with it
    };
    let out;
    try {
      await query('BEGIN');
      await query(lockSql, args);
      // SQL on the tables beside the tree, inside the same transaction (Store#batch's first).
      out = await fn({ ...treeOps(query), sql: PgStore._ops(query) });
      await query('COMMIT');
    } catch (e) {
      if (!broken) await client.query('ROLLBACK').catch(() => { broken = true; });
      await unlock();
      throw e;
    }
    let published;
    try {
      published = committed(out);
    } finally {
      // The lock is given up once the change is published (committed may return a promise).
      // eslint-disable-next-line no-unsafe-finally
      return { out, unlocked: Promise.resolve(published).catch(() => {}).then(unlock) };
    }
  }

  async userTreeSize(user) {
    const { rows } = await this._q('SELECT nodes FROM tree_sizes WHERE username = $1', [user]);
    return rows.length ? Number(rows[0].nodes) : 0;
  }

  // ---- accounts and keys ------------------------------------------------------------------

  async account(username) {
    return (await this._q('SELECT * FROM accounts WHERE username = $1', [username])).rows[0];
  }

  async accountByEmail(email) {
    return (await this._q('SELECT * FROM accounts WHERE email = $1', [email])).rows[0];
  }

  async addKey(keyHash, username) {
    await this._q('INSERT INTO login_keys (key_hash, username, created) VALUES ($1, $2, $3)',
      [keyHash, username, Date.now()]);
  }

  async keyUser(keyHash) {
    const { rows } = await this._q('SELECT username FROM login_keys WHERE key_hash = $1', [keyHash]);
    return rows.length ? rows[0].username : null;
  }

  async removeKey(keyHash) {
    return (await this._q('DELETE FROM login_keys WHERE key_hash = $1', [keyHash])).rowCount > 0;
  }

  // ---- the tables beside the tree ("?" placeholders, as on SQLite) ----------------------------

  static _ops(query) {
    return {
      all: async (sql, params = []) => (await query(dollars(sql), params)).rows,
      get: async (sql, params = []) => (await query(dollars(sql), params)).rows[0],
      run: async (sql, params = []) => (await query(dollars(sql), params)).rowCount,
    };
  }

  sqlAll(sql, params) {
    return PgStore._ops((t, a) => this._q(t, a)).all(sql, params);
  }

  sqlGet(sql, params) {
    return PgStore._ops((t, a) => this._q(t, a)).get(sql, params);
  }

  sqlRun(sql, params) {
    return PgStore._ops((t, a) => this._q(t, a)).run(sql, params);
  }

  // fn({all, get, run}) in one transaction on one connection: all of its writes or none.
  async sqlTransaction(fn) {
    let client;
    try {
      client = await this.pool.connect();
    } catch (e) {
      throw wrap(e);
    }
    let broken = false;
    const query = async (sql, args) => {
      try {
        return await client.query(sql, args);
      } catch (e) {
        if (unavailable(e)) broken = true;
        throw wrap(e);
      }
    };
    try {
      await query('BEGIN');
      const out = await fn(PgStore._ops(query));
      await query('COMMIT');
      return out;
    } catch (e) {
      if (!broken) await client.query('ROLLBACK').catch(() => { broken = true; });
      throw e;
    } finally {
      client.release(broken);
    }
  }
}

// "?" placeholders to PostgreSQL's numbered ones. The statements given never hold a literal "?".
function dollars(sql) {
  let n = 0;
  return sql.replace(/\?/g, () => `$${++n}`);
}

module.exports = { PgStore, migrate, MIGRATIONS, unavailable };
