'use strict';
// The SQLite back end (better-sqlite3): one file in the data folder, or memory. One process only.
//
// better-sqlite3 is synchronous, the tree algorithms are not: a write holds `this.chain` from
// BEGIN to COMMIT, and reads wait for it, so no read sees a write that may yet be rolled back.

const fs = require('node:fs');
const path = require('node:path');
const Database = require('better-sqlite3');
const { Store } = require('./store');

const MIGRATIONS = path.join(__dirname, '..', 'migrations', 'sqlite');

function migrations(dir) {
  return fs.readdirSync(dir).filter((f) => /^\d+_.*\.sql$/.test(f)).sort()
    .map((f) => ({ version: Number(f.split('_')[0]), file: f, sql: fs.readFileSync(path.join(dir, f), 'utf8') }));
}

// Applies every migration not yet recorded, in file order, each in its own transaction. By the
// set of recorded versions, not the highest: a migration from a branch that landed after a
// higher-numbered one is still applied. Returns the highest version applied.
function migrate(db, dir = MIGRATIONS) {
  db.exec('CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)');
  const applied = new Set(db.prepare('SELECT version FROM schema_version').all().map((r) => r.version));
  for (const m of migrations(dir)) {
    if (applied.has(m.version)) continue;
    db.transaction(() => {
      db.exec(m.sql);
      db.prepare('INSERT INTO schema_version (version) VALUES (?)').run(m.version);
    })();
    applied.add(m.version);
  }
  return applied.size ? Math.max(...applied) : 0;
}

class SqliteStore extends Store {
  // location: a folder (the file dressup.sqlite is created in it) or ":memory:".
  static async open(location, options = {}) {
    return new SqliteStore(location, options);
  }

  constructor(location, { maxUserNodes } = {}) {
    super({ cacheReads: true, maxUserNodes });
    let file = ':memory:';
    if (location !== ':memory:') {
      fs.mkdirSync(location, { recursive: true });
      file = path.join(location, 'dressup.sqlite');
    }
    this.db = new Database(file);
    if (file !== ':memory:') this.db.pragma('journal_mode = WAL');
    this.db.pragma('foreign_keys = ON');
    this.schemaVersion = migrate(this.db);
    this.seq = this.db.prepare('SELECT COALESCE(MAX(seq), 0) AS m FROM nodes').get().m;
    this.chain = null; // the write in progress, if any
    const q = (sql) => this.db.prepare(sql);
    const s = {
      row: q('SELECT leaf FROM nodes WHERE path = ?'),
      rows: q('SELECT path, leaf FROM nodes WHERE path IN (SELECT value FROM json_each(?))'),
      subtree: q(`SELECT path, leaf FROM nodes WHERE path = @p OR (path >= @p || '/' AND path < @p || '0')
                  ORDER BY seq`),
      all: q('SELECT path, leaf FROM nodes ORDER BY seq'),
      withSubtree: q(`SELECT path, leaf FROM nodes WHERE path IN (SELECT value FROM json_each(@keys))
                      OR path = @p OR (path >= @p || '/' AND path < @p || '0') ORDER BY seq`),
      insert: q('INSERT INTO nodes (path, leaf, seq) VALUES (?, ?, ?)'),
      setLeaf: q('UPDATE nodes SET leaf = ? WHERE path = ?'),
      delOne: q('DELETE FROM nodes WHERE path = ?'),
      delBelow: q(`DELETE FROM nodes WHERE path >= @p || '/' AND path < @p || '0'`),
      delAll: q('DELETE FROM nodes'),
      children: q(`SELECT path FROM nodes WHERE path >= @p || '/' AND path < @p || '0' AND
                   instr(substr(path, length(@p) + 2), '/') = 0`),
      rootChildren: q(`SELECT path FROM nodes WHERE instr(path, '/') = 0`),
      addSize: q(`INSERT INTO tree_sizes (username, nodes) VALUES (?, ?)
                  ON CONFLICT (username) DO UPDATE SET nodes = nodes + excluded.nodes RETURNING nodes`),
      size: q('SELECT nodes FROM tree_sizes WHERE username = ?'),
      resetSizes: q('DELETE FROM tree_sizes'),
      account: q('SELECT * FROM accounts WHERE username = ?'),
      accountByEmail: q('SELECT * FROM accounts WHERE email = ?'),
      createAccount: q('INSERT INTO accounts (username, email, name, password, created) VALUES (?, ?, ?, ?, ?)'),
      addKey: q('INSERT INTO login_keys (key_hash, username, created) VALUES (?, ?, ?)'),
      keyUser: q('SELECT username FROM login_keys WHERE key_hash = ?'),
      removeKey: q('DELETE FROM login_keys WHERE key_hash = ?'),
    };
    this.sql = s;
    this.tx = {
      row: (p) => s.row.get(p),
      rows: (paths) => new Map(s.rows.all(JSON.stringify(paths)).map((r) => [r.path, r.leaf])),
      subtree: (p) => s.subtree.all({ p }),
      all: () => s.all.all(),
      withSubtree: (paths, p) => s.withSubtree.all({ keys: JSON.stringify(paths), p }),
      insert: (p, leaf) => void s.insert.run(p, leaf, ++this.seq),
      insertMany: (paths, leaves) => {
        for (let i = 0; i < paths.length; i++) s.insert.run(paths[i], leaves[i], ++this.seq);
      },
      setLeaf: (p, leaf) => void s.setLeaf.run(leaf, p),
      delOne: (p) => s.delOne.run(p).changes,
      delBelow: (p) => s.delBelow.run({ p }).changes,
      delAll: () => s.delAll.run().changes,
      children: (p) => s.children.all({ p }).map((r) => r.path),
      rootChildren: () => s.rootChildren.all().map((r) => r.path),
      addSize: (user, delta) => s.addSize.get(user, delta).nodes,
      resetSizes: () => void s.resetSizes.run(),
      insertAccount: ({ username, email, name, password }) =>
        void s.createAccount.run(username, email ?? null, name, password ?? null, Date.now()),
    };
    // SQL on the tables beside the tree, inside a tree write's transaction (Store#batch's first).
    this.tx.sql = this._sqlOps();
  }

  close() {
    this.db.close();
  }

  _reader() {
    return this.tx;
  }

  async read(segs) {
    while (this.chain) await this.chain.catch(() => {});
    return super.read(segs);
  }

  async _transaction(segs, fn, committed = () => {}) {
    while (this.chain) await this.chain.catch(() => {});
    const run = (async () => {
      const seq = this.seq;
      this.db.exec('BEGIN IMMEDIATE');
      try {
        const out = await fn(this.tx);
        this.db.exec('COMMIT');
        committed(out);
        return out;
      } catch (e) {
        this.db.exec('ROLLBACK');
        this.seq = seq;
        throw e;
      }
    })();
    this.chain = run;
    try {
      return await run;
    } finally {
      if (this.chain === run) this.chain = null;
    }
  }

  async userTreeSize(user) {
    const r = this.sql.size.get(user);
    return r ? r.nodes : 0;
  }

  // ---- accounts and keys ------------------------------------------------------------------

  async account(username) {
    return this.sql.account.get(username);
  }

  async accountByEmail(email) {
    return this.sql.accountByEmail.get(email);
  }


  async addKey(keyHash, username) {
    this.sql.addKey.run(keyHash, username, Date.now());
  }

  async keyUser(keyHash) {
    const r = this.sql.keyUser.get(keyHash);
    return r ? r.username : null;
  }

  async removeKey(keyHash) {
    return this.sql.removeKey.run(keyHash).changes > 0;
  }

  // ---- the tables beside the tree ("?" placeholders) ------------------------------------------
  // Each waits for a tree write in progress: the connection is shared, and a statement run while
  // its BEGIN is open would join (and could be rolled back with) that transaction.

  _stmt(sql) {
    if (!this.stmts) this.stmts = new Map();
    let s = this.stmts.get(sql);
    if (!s) {
      s = this.db.prepare(sql);
      this.stmts.set(sql, s);
    }
    return s;
  }

  _sqlOps() {
    return {
      all: async (sql, params = []) => this._stmt(sql).all(...params),
      get: async (sql, params = []) => this._stmt(sql).get(...params),
      run: async (sql, params = []) => this._stmt(sql).run(...params).changes,
    };
  }

  async sqlAll(sql, params) {
    while (this.chain) await this.chain.catch(() => {});
    return this._sqlOps().all(sql, params);
  }

  async sqlGet(sql, params) {
    while (this.chain) await this.chain.catch(() => {});
    return this._sqlOps().get(sql, params);
  }

  // Resolves to the number of rows changed.
  async sqlRun(sql, params) {
    while (this.chain) await this.chain.catch(() => {});
    return this._sqlOps().run(sql, params);
  }

  // fn({all, get, run}) in one transaction: all of its writes or none.
  async sqlTransaction(fn) {
    while (this.chain) await this.chain.catch(() => {});
    const run = (async () => {
      this.db.exec('BEGIN IMMEDIATE');
      try {
        const out = await fn(this._sqlOps());
        this.db.exec('COMMIT');
        return out;
      } catch (e) {
        this.db.exec('ROLLBACK');
        throw e;
      }
    })();
    this.chain = run;
    try {
      return await run;
    } finally {
      if (this.chain === run) this.chain = null;
    }
  }
}

module.exports = { SqliteStore, migrate, migrations, MIGRATIONS };
