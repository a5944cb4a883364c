'use strict';
// Storage: the realtime data tree, accounts and login keys, behind one asynchronous interface with
// two back ends, SQLite (store-sqlite.js, the default, one process) and PostgreSQL (store-pg.js,
// any number of server processes on one database).
//
// The tree is kept one row per node: `path` is the node's segments joined by "/" (segments never
// contain "/"), `leaf` is the JSON text of a leaf value or NULL for an object node, and `seq`
// orders members by creation, so a rebuilt object lists its members in the order they were
// added (the game shows messages and notifications in that order). A parent row is always older
// than its children, which lets a subtree be rebuilt in one ordered scan.
//
// Writing JSON null removes a member, as in most realtime databases; the tree never holds nulls
// at object level (arrays are stored whole, as leaves).
//
// A write costs what it changes: its change notification carries the written branches only
// (`before`/`after` hold the members the write named, `partial` says so), never a rebuilt copy of
// the subtree around them, so a small write under a huge object stays small.
//
// Each user's tree (/users/{name}/...) holds at most MAX_USER_TREE_NODES nodes (--max-user-nodes);
// a write that would pass it is refused whole (TreeTooLarge) and changes nothing.

const crypto = require('node:crypto');
const { isObject, nest } = require('./paths');

const MAX_USER_TREE_NODES = 500_000;
const READ_CACHE_ENTRIES = 1024;

class TreeTooLarge extends Error {
  constructor() {
    super('user tree too large');
  }
}

// The store could not be reached or failed under the request (connection lost, timeout).
class StoreUnavailable extends Error {}

// The user whose tree size a path counts against, or null.
function treeOwner(segs) {
  return segs.length >= 2 && segs[0] === 'users' ? segs[1] : null;
}

// Rebuilds the value at `key` from its subtree rows, ordered by seq. No rows: undefined.
function buildValue(key, rows, isRoot) {
  if (!isRoot && rows.length === 0) return undefined;
  const cut = isRoot ? 0 : key.length + 1;
  const nodes = new Map();
  const first = rows[0];
  const root = isRoot || first.path !== key || first.leaf === null ? {} : JSON.parse(first.leaf);
  nodes.set('', root);
  for (const r of rows) {
    if (!isRoot && r.path === key) continue;
    const rel = r.path.slice(cut);
    const slash = rel.lastIndexOf('/');
    const parent = nodes.get(slash < 0 ? '' : rel.slice(0, slash));
    const value = r.leaf === null ? {} : JSON.parse(r.leaf);
    if (isObject(parent)) parent[rel.slice(slash + 1)] = value;
    if (r.leaf === null) nodes.set(rel, value);
  }
  return root;
}

// The tree algorithms, over a back end's transaction object `tx`:
//   row(path) -> {leaf} | undefined          rows(paths) -> Map(path -> leaf)
//   withSubtree(paths, path) -> the rows of paths and of the subtree at path, by seq
//   subtree(path) -> [{path, leaf}] by seq   all() -> every row by seq
//   insert(path, leaf)   insertMany(paths, leaves)   setLeaf(path, leaf)   delOne(path) -> n   delBelow(path) -> n   delAll() -> n
//   children(path) -> [path]   rootChildren() -> [path]   addSize(user, delta) -> new size
//   insertAccount({username, email, name, password})
class Tree {
  constructor(tx, maxUserNodes = MAX_USER_TREE_NODES) {
    this.tx = tx;
    this.maxUserNodes = maxUserNodes;
    this.sizes = new Map(); // user -> node count delta of this write
    this.objects = new Set(); // paths this write has seen to be objects
    this.missing = new Set(); // paths this write has seen to be absent
  }

  count(key, delta) {
    const user = treeOwner(key.split('/'));
    if (user !== null && delta !== 0) this.sizes.set(user, (this.sizes.get(user) || 0) + delta);
  }

  async read(segs) {
    const key = segs.join('/');
    const rows = segs.length === 0 ? await this.tx.all() : await this.tx.subtree(key);
    return buildValue(key, rows, segs.length === 0);
  }

  // What `value` (a merge) names of the node at segs: members it names, recursively; a member it
  // replaces or removes (a non-object or null) in full.
  async project(segs, value) {
    if (!isObject(value)) return this.read(segs);
    if (segs.length > 0) {
      const r = await this.tx.row(segs.join('/'));
      if (!r) return undefined;
      if (r.leaf !== null) return JSON.parse(r.leaf);
    }
    const out = {};
    for (const [k, v] of Object.entries(value)) {
      const sub = await this.project([...segs, k], v);
      if (sub !== undefined) out[k] = sub;
    }
    return out;
  }

  // The ancestors' rows (path -> leaf) and the rows of the subtree at segs, by seq.
  async ancestorsAndSubtree(segs) {
    const keys = [];
    for (let i = 1; i < segs.length; i++) keys.push(segs.slice(0, i).join('/'));
    const key = segs.join('/');
    const rows = await this.tx.withSubtree(keys, key);
    const ancestors = new Map();
    const below = [];
    for (const r of rows) {
      if (r.path === key || r.path.startsWith(key + '/')) below.push(r);
      else ancestors.set(r.path, r.leaf);
    }
    return { ancestors, below };
  }

  // The topmost node a write at segs can change: the first missing (or leaf) ancestor, else segs.
  async top(segs) {
    if (segs.length < 2) return segs.length;
    const keys = [];
    for (let i = 1; i < segs.length; i++) keys.push(segs.slice(0, i).join('/'));
    return this.topOf(segs, await this.tx.rows(keys));
  }

  topOf(segs, found) {
    if (segs.length < 2) return segs.length;
    const keys = [];
    for (let i = 1; i < segs.length; i++) keys.push(segs.slice(0, i).join('/'));
    for (let i = 1; i < segs.length; i++) {
      const leaf = found.get(keys[i - 1]);
      if (leaf === undefined || leaf !== null) return i;
      this.objects.add(keys[i - 1]);
    }
    return segs.length;
  }

  // Runs one write (`kind` "set" or "merge") and returns its change {segs, before, after, partial}.
  async write(kind, segs, value) {
    const projectable = kind === 'merge' && isObject(value);
    const combined = !projectable && segs.length >= 2;
    let top;
    let before;
    if (combined) {
      // One query for the ancestors and the subtree the write replaces.
      const { ancestors, below } = await this.ancestorsAndSubtree(segs);
      top = this.topOf(segs, ancestors);
      if (top === segs.length) before = buildValue(segs.join('/'), below, false);
      else {
        // Below a missing or leaf ancestor everything is new; the old value is that leaf, if any.
        const leaf = ancestors.get(segs.slice(0, top).join('/'));
        before = leaf === undefined ? undefined : JSON.parse(leaf);
      }
    } else {
      top = await this.top(segs);
    }
    const at = segs.slice(0, top);
    const projected = projectable && top === segs.length;
    const partial = projected ? value : null;
    if (projected) before = await this.project(at, value);
    else if (!combined) before = await this.read(at);
    if (before === undefined && segs.length > 0) this.missing.add(at.join('/'));
    if (kind === 'merge') await this.merge(segs, value);
    else await this.replace(segs, value);
    // What the write leaves is known without reading it back, except when it removes.
    let after;
    if (value === null || value === undefined) after = await this.read(at);
    else if (top < segs.length) after = nest(segs.slice(top), written(undefined, value));
    else after = kind === 'merge' ? written(before, value) : written(undefined, value);
    for (const [user, delta] of this.sizes) {
      const size = await this.tx.addSize(user, delta);
      if (delta > 0 && size > this.maxUserNodes) throw new TreeTooLarge();
    }
    return { segs: at, before, after, partial };
  }

  // Makes segs and its ancestors objects. Resolves to true when segs was new or a leaf; then the
  // members of `fill` (an object) are written into it.
  async ensureObject(segs, fill = null) {
    // Ancestors first, so they stay older than their children.
    const keys = [];
    for (let i = 1; i <= segs.length; i++) keys.push(segs.slice(0, i).join('/'));
    const unknown = keys.filter((k) => !this.objects.has(k) && !this.missing.has(k));
    const found = unknown.length ? await this.tx.rows(unknown) : new Map();
    for (const k of keys) if (this.objects.has(k)) found.set(k, null);
    let fresh = false;
    for (const key of keys) {
      const leaf = found.get(key);
      fresh = leaf === undefined || leaf !== null;
      if (leaf === undefined) {
        // A new object about to be filled is written with its members, in one batch.
        if (key === keys[keys.length - 1] && fill) return this.fill(key, fill, true);
        await this.tx.insert(key, null);
        this.count(key, 1);
      } else if (leaf !== null) {
        await this.tx.setLeaf(key, null);
      }
      this.objects.add(key);
    }
    if (fresh && fill) await this.fill(keys[keys.length - 1], fill, false);
    return fresh;
  }

  // Writes the members of `value` under the new empty object at key in one batch, parents first
  // (with `self`, the object's own row first).
  async fill(key, value, self) {
    const paths = self ? [key] : [];
    const leaves = self ? [null] : [];
    this.missing.delete(key);
    this.objects.add(key);
    const walk = (prefix, v) => {
      for (const [k, m] of Object.entries(v)) {
        if (m === null) continue;
        const p = prefix ? `${prefix}/${k}` : k;
        paths.push(p);
        leaves.push(isObject(m) ? null : JSON.stringify(m));
        if (isObject(m)) walk(p, m);
      }
    };
    walk(key, value);
    if (paths.length === 0) return true;
    await this.tx.insertMany(paths, leaves);
    this.count(key, paths.length);
    return true;
  }

  async removeAt(segs) {
    const key = segs.join('/');
    if (segs.length === 0) {
      await this.tx.delAll();
      await this.tx.resetSizes();
      return;
    }
    const below = await this.tx.delBelow(key);
    const one = await this.tx.delOne(key);
    if (segs.length === 1 && segs[0] === 'users') await this.tx.resetSizes();
    else this.count(key, -(below + one));
  }

  async replace(segs, value) {
    const key = segs.join('/');
    if (value === null || value === undefined) return this.removeAt(segs);
    if (isObject(value)) {
      if (segs.length > 0 && await this.ensureObject(segs, value)) return;
      const keep = new Set(Object.keys(value).filter((k) => value[k] !== null));
      const paths = segs.length === 0 ? await this.tx.rootChildren() : await this.tx.children(key);
      for (const p of paths) {
        const name = p.slice(segs.length === 0 ? 0 : key.length + 1);
        if (!keep.has(name)) await this.removeAt([...segs, name]);
      }
      for (const [k, v] of Object.entries(value)) if (v !== null) await this.replace([...segs, k], v);
      return;
    }
    if (segs.length === 0) throw new Error('the root must be an object');
    await this.ensureObject(segs.slice(0, -1));
    this.count(key, -(await this.tx.delBelow(key)));
    const text = JSON.stringify(value);
    if (await this.tx.row(key)) {
      await this.tx.setLeaf(key, text);
    } else {
      await this.tx.insert(key, text);
      this.count(key, 1);
    }
  }

  async merge(segs, value) {
    if (!isObject(value)) return this.replace(segs, value);
    if (segs.length > 0 && await this.ensureObject(segs, value)) return;
    for (const [k, v] of Object.entries(value)) {
      if (v === null) await this.removeAt([...segs, k]);
      else await this.merge([...segs, k], v);
    }
  }
}

// The value a write of `value` leaves where `base` was: a merge when base is an object (members
// named null removed), else `value` itself without its null members.
function written(base, value) {
  if (!isObject(value)) return value;
  const out = isObject(base) ? { ...base } : {};
  for (const [k, v] of Object.entries(value)) {
    if (v === null) delete out[k];
    else out[k] = written(isObject(base) ? base[k] : undefined, v);
  }
  return out;
}

// The interface both back ends share. A back end supplies:
//   _transaction(segs, fn(tx), committed(result)) -> fn's result, committed before it resolves;
//       committed() runs right after the commit, while the tree's lock is still held
//   _reader() -> a tx-like object for reads outside a transaction
//   account(username), accountByEmail(email), addKey(hash, user),
//   keyUser(hash), removeKey(hash) -> bool, userTreeSize(user), close()
class Store {
  constructor({ cacheReads = true, maxUserNodes = MAX_USER_TREE_NODES } = {}) {
    this.listeners = [];
    this.maxUserNodes = maxUserNodes;
    // Deep-frozen results of recent reads by path, emptied by every tree write. The game reads
    // the same few nodes (settings, its catalogue entry) far more often than anything writes.
    // Off when several processes share the database: another node's write would not empty it.
    this.cacheReads = cacheReads;
    this.readCache = new Map();
  }

  // Called with {segs, before, after, partial} after every committed tree write that changed
  // something; `segs` is the topmost node the write touched, `before`/`after` its value there
  // (undefined = absent). With `partial` (the merged object) they hold only the members it names.
  onChange(fn) {
    this.listeners.push(fn);
  }

  // The value at segs, or undefined when there is no such node. The root is always an object.
  async read(segs) {
    return new Tree(this._reader()).read(segs);
  }

  // Like read(), but the value may be shared with other callers and is frozen: never change it.
  async readShared(segs) {
    if (!this.cacheReads) return deepFreeze(await this.read(segs));
    const key = segs.join('/');
    if (this.readCache.has(key)) return this.readCache.get(key);
    const value = deepFreeze(await this.read(segs));
    if (this.readCache.size >= READ_CACHE_ENTRIES) this.readCache.clear();
    this.readCache.set(key, value);
    return value;
  }

  // Replaces the value at segs (null removes it). Resolves once committed.
  set(segs, value) {
    return this._write('set', segs, value);
  }

  // Merges an object into the node at segs, member by member and recursively; a non-object value
  // replaces the node. Members the value does not name stay.
  merge(segs, value) {
    return this._write('merge', segs, value);
  }

  remove(segs) {
    return this._write('set', segs, null);
  }

  // Child keys that sort by creation time and never collide; never "length".
  pushKey() {
    const t = Date.now().toString(36).padStart(9, '0');
    this.pushCount = ((this.pushCount || 0) + 1) % 1296;
    const c = this.pushCount.toString(36).padStart(2, '0');
    return `k${t}${c}${crypto.randomBytes(4).toString('hex')}`;
  }

  // A new account and its profile at /users/{name}/, in one transaction: both or neither.
  createAccount(fields, profile) {
    return this._write('set', ['users', fields.username], profile, (tx) => tx.insertAccount(fields));
  }

  // `first(tx)`, when given, runs in the write's transaction before it.
  async _write(kind, segs, value, first = null) {
    this.readCache.clear();
    let change;
    try {
      // Listeners hear of the change right after the commit, before the tree's lock is given up,
      // so the next write to the tree (on any node) is published after this one.
      change = await this._transaction(segs, async (tx) => {
        if (first) await first(tx);
        return new Tree(tx, this.maxUserNodes).write(kind, segs, value);
      }, (done) => {
        this.readCache.clear();
        return sameJson(done.before, done.after) ? undefined : this.notify(done);
      });
    } finally {
      // A read during the transaction may have cached what it saw of it.
      this.readCache.clear();
    }
    return change;
  }

  // Several tree writes in one transaction: all of them or none. `plan(tx)` runs first, inside
  // the transaction (tx.sql: all/get/run on the tables beside the tree, "?" placeholders), and
  // resolves to {ops: [{kind: "set" | "merge", segs, value}], result}; deciding inside the
  // transaction means no other batch changes what was read before the writes land. Listeners
  // hear of each change, in order, after the commit. By default a batch locks the whole tree
  // while it runs (writes of several users' trees must not interleave with it); one that writes
  // under a single tree only names it in `under` (its first two segments) and locks just that
  // tree, still one at a time with every whole-tree batch.
  async batch(plan, under = []) {
    this.readCache.clear();
    const inside = (segs) => under.every((s, i) => segs[i] === s);
    try {
      const done = await this._transaction(under, async (tx) => {
        const { ops = [], result } = (await plan(tx)) || {};
        const changes = [];
        for (const o of ops) {
          if (!inside(o.segs)) throw new Error(`a batch under /${under.join('/')}/ writes /${o.segs.join('/')}/`);
          changes.push(await new Tree(tx, this.maxUserNodes).write(o.kind, o.segs, o.value));
        }
        return { result, changes };
      }, (out) => {
        this.readCache.clear();
        const waits = out.changes.filter((c) => !sameJson(c.before, c.after)).map((c) => this.notify(c)).filter(Boolean);
        return waits.length ? Promise.all(waits) : undefined;
      });
      return done.result;
    } finally {
      this.readCache.clear();
    }
  }

  // Resolves when every listener that returned a promise (the cluster's publication) is done.
  notify(change) {
    const waits = [];
    for (const fn of this.listeners) {
      try {
        const r = fn(change);
        if (r && typeof r.then === 'function') waits.push(r.catch(() => {}));
      } catch (e) {
        // The write is done; a failing listener must not turn it into an error.
        process.stderr.write(`change listener failed: ${e && e.stack}\n`);
      }
    }
    return waits.length ? Promise.all(waits) : undefined;
  }
}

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

// options.store: a postgres:// or postgresql:// URL, else options.data: a folder or ":memory:".
async function openStore(options) {
  const url = options.store;
  if (url && /^postgres(ql)?:\/\//.test(url)) {
    const { PgStore } = require('./store-pg');
    return PgStore.open(url, options);
  }
  if (url) throw new Error(`--store takes a postgres:// URL, not ${url.split(':')[0]}`);
  const { SqliteStore } = require('./store-sqlite');
  return SqliteStore.open(options.data, options);
}

module.exports = {
  Store, Tree, openStore, buildValue, treeOwner, TreeTooLarge, StoreUnavailable, MAX_USER_TREE_NODES,
};
