'use strict';
// SQLite storage: the realtime data tree, accounts and login keys.
//
// The tree is kept one row per node: `path` is the node's segments joined by "/" (segments never
// contain "/"), `leaf` is the JSON text of a leaf value or NULL for an object node, and `seq`
// orders members by creation, so a rebuilt object lists its members in the order they were
// added (the game shows messages and notifications in that order). A parent row is always older
// than its children, which lets a subtree be rebuilt in one ordered scan.
//
// Writing JSON null removes a member, as in most realtime databases; the tree never holds nulls
// at object level (arrays are stored whole, as leaves).

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const Database = require('better-sqlite3');
const { isObject } = require('./paths');

const SCHEMA = `
CREATE TABLE IF NOT EXISTS nodes (
  path TEXT PRIMARY KEY,
  leaf TEXT,
  seq INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS accounts (
  username TEXT PRIMARY KEY,
  email TEXT,
  name TEXT NOT NULL,
  password TEXT,            -- "scrypt$N$r$p$salt$hash", NULL for Google accounts
  created INTEGER NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS accounts_email ON accounts(email) WHERE email IS NOT NULL;
CREATE TABLE IF NOT EXISTS login_keys (
  key_hash TEXT PRIMARY KEY, -- SHA-256 of the key; the key itself is never stored
  username TEXT NOT NULL REFERENCES accounts(username),
  created INTEGER NOT NULL
);
`;

class Store {
  // location: a folder (the file dressup.sqlite is created in it) or ":memory:".
  constructor(location) {
    let file = ':memory:';
    if (location !== ':memory:') {
      fs.mkdirSync(location, { recursive: true });
      file = path.join(location, 'dressup.sqlite');
    }
    this.db = new Database(file);
    if (file !== ':memory:') this.db.pragma('journal_mode = WAL');
    this.db.pragma('foreign_keys = ON');
    this.db.exec(SCHEMA);
    this.seq = this.db.prepare('SELECT COALESCE(MAX(seq), 0) AS m FROM nodes').get().m;
    this.listeners = [];
    // Deep-frozen results of recent reads by path, emptied by every tree write. The game reads
    // the same few nodes (settings, its catalogue entry) far more often than anything writes.
    this.readCache = new Map();
    const q = (sql) => this.db.prepare(sql);
    this.sql = {
      row: q('SELECT leaf FROM nodes WHERE path = ?'),
      subtree: q(`SELECT path, leaf FROM nodes WHERE path = @p OR (path >= @p || '/' AND path < @p || '0')
                  ORDER BY seq`),
      all: q('SELECT path, leaf FROM nodes ORDER BY seq'),
      insert: q('INSERT INTO nodes (path, leaf, seq) VALUES (?, ?, ?)'),
      setLeaf: q('UPDATE nodes SET leaf = ? WHERE path = ?'),
      delOne: q('DELETE FROM nodes WHERE path = ?'),
      delBelow: q(`DELETE FROM nodes WHERE path >= @p || '/' AND path < @p || '0'`),
      delAll: q('DELETE FROM nodes'),
      children: q(`SELECT path FROM nodes WHERE path >= @p || '/' AND path < @p || '0' AND
                   instr(substr(path, length(@p) + 2), '/') = 0`),
      rootChildren: q(`SELECT path FROM nodes WHERE instr(path, '/') = 0`),
    };
  }

  close() {
    this.db.close();
  }

  // Called with {segs, before, after} after every tree write that changed something; `segs` is
  // the topmost node the write touched, `before`/`after` its value (undefined = absent).
  onChange(fn) {
    this.listeners.push(fn);
  }

  // ---- tree reads -------------------------------------------------------------------------

  // The value at segs, or undefined when there is no such node. The root is always an object.
  read(segs) {
    const key = segs.join('/');
    const rows = segs.length === 0 ? this.sql.all.all() : this.sql.subtree.all({ p: key });
    if (segs.length > 0 && rows.length === 0) return undefined;
    const cut = segs.length === 0 ? 0 : key.length + 1;
    const nodes = new Map();
    const root = segs.length === 0 || rows[0].leaf === null ? {} : JSON.parse(rows[0].leaf);
    nodes.set('', root);
    for (const r of rows) {
      if (r.path === key) continue;
      const rel = r.path.slice(cut);
      const slash = rel.lastIndexOf('/');
      const parent = nodes.get(slash < 0 ? '' : rel.slice(0, slash));
      const value = r.leaf === null ? {} : JSON.parse(r.leaf);
      if (isObject(parent)) parent[rel.slice(slash + 1)] = value;
      if (r.leaf === null) nodes.set(rel, value);
    }
    return root;
  }

  // Like read(), but the value may be shared with other callers and is frozen: never change it.
  readShared(segs) {
    const key = segs.join('/');
    if (this.readCache.has(key)) return this.readCache.get(key);
    const value = deepFreeze(this.read(segs));
    if (this.readCache.size >= READ_CACHE_ENTRIES) this.readCache.clear();
    this.readCache.set(key, value);
    return value;
  }

  // ---- tree writes (each one transaction, then one change notification) ---------------------

  // Replaces the value at segs (null removes it).
  set(segs, value) {
    return this._write(segs, () => this._replace(segs, value));
  }

  // Merges an object into the node at segs, member by member and recursively; a non-object value
  // replaces the node. Members the value does not name stay.
  merge(segs, value) {
    return this._write(segs, () => this._merge(segs, value));
  }

  remove(segs) {
    return this._write(segs, () => this._replace(segs, null));
  }

  // Child keys that sort by creation time and never collide; never "length".
  pushKey() {
    const t = Date.now().toString(36).padStart(9, '0');
    this.pushCount = ((this.pushCount || 0) + 1) % 1296;
    const c = this.pushCount.toString(36).padStart(2, '0');
    return `k${t}${c}${crypto.randomBytes(4).toString('hex')}`;
  }

  _write(segs, op) {
    let change = null;
    this.readCache.clear();
    this.db.transaction(() => {
      // The topmost node this write can change: the first missing (or leaf) ancestor, else segs.
      let top = segs.length;
      for (let i = 1; i < segs.length; i++) {
        const r = this.sql.row.get(segs.slice(0, i).join('/'));
        if (!r || r.leaf !== null) { top = i; break; }
      }
      const at = segs.slice(0, top);
      const before = this.read(at);
      op();
      const after = this.read(at);
      change = { segs: at, before, after };
    })();
    if (!sameJson(change.before, change.after)) {
      for (const fn of this.listeners) {
        try {
          fn(change);
        } catch (e) {
          // The write is done; a failing listener must not turn it into an error.
          process.stderr.write(`change listener failed: ${e && e.stack}\n`);
        }
      }
    }
    return change;
  }

  _ensureObject(segs) {
    // Ancestors first, so they stay older than their children.
    for (let i = 1; i <= segs.length; i++) {
      const key = segs.slice(0, i).join('/');
      const r = this.sql.row.get(key);
      if (!r) this.sql.insert.run(key, null, ++this.seq);
      else if (r.leaf !== null) this.sql.setLeaf.run(null, key);
    }
  }

  _replace(segs, value) {
    const key = segs.join('/');
    if (value === null || value === undefined) {
      if (segs.length === 0) return void this.sql.delAll.run();
      this.sql.delBelow.run({ p: key });
      this.sql.delOne.run(key);
      return;
    }
    if (isObject(value)) {
      if (segs.length > 0) this._ensureObject(segs);
      const keep = new Set(Object.keys(value).filter((k) => value[k] !== null));
      const rows = segs.length === 0 ? this.sql.rootChildren.all() : this.sql.children.all({ p: key });
      for (const r of rows) {
        const name = r.path.slice(segs.length === 0 ? 0 : key.length + 1);
        if (!keep.has(name)) this._replace([...segs, name], null);
      }
      for (const [k, v] of Object.entries(value)) if (v !== null) this._replace([...segs, k], v);
      return;
    }
    if (segs.length === 0) throw new Error('the root must be an object');
    this._ensureObject(segs.slice(0, -1));
    this.sql.delBelow.run({ p: key });
    const text = JSON.stringify(value);
    if (this.sql.row.get(key)) this.sql.setLeaf.run(text, key);
    else this.sql.insert.run(key, text, ++this.seq);
  }

  _merge(segs, value) {
    if (!isObject(value)) return this._replace(segs, value);
    if (segs.length > 0) this._ensureObject(segs);
    for (const [k, v] of Object.entries(value)) {
      if (v === null) this._replace([...segs, k], null);
      else this._merge([...segs, k], v);
    }
  }

  // ---- accounts and keys ------------------------------------------------------------------

  account(username) {
    return this.db.prepare('SELECT * FROM accounts WHERE username = ?').get(username);
  }

  accountByEmail(email) {
    return this.db.prepare('SELECT * FROM accounts WHERE email = ?').get(email);
  }

  createAccount({ username, email, name, password }) {
    this.db.prepare('INSERT INTO accounts (username, email, name, password, created) VALUES (?, ?, ?, ?, ?)')
      .run(username, email ?? null, name, password ?? null, Date.now());
  }

  addKey(keyHash, username) {
    this.db.prepare('INSERT INTO login_keys (key_hash, username, created) VALUES (?, ?, ?)')
      .run(keyHash, username, Date.now());
  }

  keyUser(keyHash) {
    const r = this.db.prepare('SELECT username FROM login_keys WHERE key_hash = ?').get(keyHash);
    return r ? r.username : null;
  }

  removeKey(keyHash) {
    return this.db.prepare('DELETE FROM login_keys WHERE key_hash = ?').run(keyHash).changes > 0;
  }
}

const READ_CACHE_ENTRIES = 1024;

function deepFreeze(value) {
  if (value !== null && typeof value === 'object') {
    for (const member of Object.values(value)) deepFreeze(member);
    Object.freeze(value);
  }
  return value;
}

function sameJson(a, b) {
  return JSON.stringify(a) === JSON.stringify(b);
}

module.exports = { Store };
