'use strict';
// The realtime channel: Socket.IO events on the data tree, sign-in on the socket, listeners.
//
// Acknowledgements: success [{}, <object>] (ADD_LISTENER: [{}, true]); failure [{"error": text}],
// exactly one element. The game's client runs no callback at all for a result that is a string,
// number or null, so those are never sent.
//
// Listeners are kept per socket and deduplicated by (event name, node): "/users/x/" and
// "//users/x" are one registration, so a second one, however spelt, never makes the client
// receive every event twice. Events echo the path text of the latest registration, because the
// client dispatches on event name + the exact text it registered. A socket holds at most
// MAX_LISTENERS registrations. Each listened node is also a Socket.IO room ("L" + its normalised
// path), which is how a node finds the sockets a change concerns.
//
// Several server processes: every committed change is published to the other nodes (`cluster`,
// over the Redis adapter) and each node delivers it to its own rooms, so a listener receives a
// change once, whichever node it was made on. Changes are delivered one at a time in the order
// the node learns of them: per path, the order of the commits.
//
// A socket's requests run one after another in the order they arrived: a write is acknowledged
// only after its commit, and a later read on the same socket sees it.

const {
  BadInput, allWellFormed, parsePath, pathText, checkKey, checkValue, isPrefix, getIn, nest, deepEqual, childEvents,
  isObject,
} = require('./paths');
const { canRead, canWrite, filterView } = require('./access');
const { hashKey } = require('./accounts');
const hooks = require('./testhooks');
const { coalesceFlushes } = require('./coalesce');
const { clientAddress } = require('./ratelimit');
const { TreeTooLarge, StoreUnavailable } = require('./store');

const KINDS = new Set(['CHANGE', 'CHILD_ADD', 'CHILD_CHANGE', 'CHILD_DELETE']);
// The game registers about 10 listeners per sign-in plus 2 per conversation partner.
const MAX_LISTENERS = 1000;
const SELF_LOGGING = new Set(['LOGIN', 'SETKEY', 'LOGOUT']);
const READS = new Set(['GET', 'GETKEY']);
const ok = (result) => [{}, result];
const fail = (text) => [{ error: text }];

const ROOM = 'L';

function attachRealtime(io, { store, accounts, testMode, log, logReads = false, cluster = null, presence = null }) {
  const byKey = new Map(); // key hash -> sockets signed in with that key
  const listenRooms = new Map(); // room name -> segs, for the rooms this node's sockets are in
  const rooms = io.of('/').adapter.rooms;

  function reply(ack, args) {
    if (ack && args) ack(...args);
  }

  function dropListeners(socket) {
    for (const reg of socket.data.listeners.values()) socket.leave(reg.room);
    socket.data.listeners.clear();
  }

  function signOutKey(keyHash) {
    for (const s of [...(byKey.get(keyHash) || [])]) {
      unbind(s);
      dropListeners(s);
    }
  }

  function unbind(socket) {
    const h = socket.data.keyHash;
    if (h && byKey.has(h)) {
      byKey.get(h).delete(socket);
      if (byKey.get(h).size === 0) byKey.delete(h);
    }
    if (presence && socket.data.user) presence.signedOut(socket.data.user);
    socket.data.user = null;
    socket.data.key = null;
    socket.data.keyHash = null;
  }

  function bind(socket, user, key) {
    // Listeners registered for another user must not keep feeding this socket.
    if (socket.data.user && socket.data.user !== user) dropListeners(socket);
    unbind(socket);
    socket.data.user = user;
    if (presence) presence.signedIn(user);
    socket.data.key = key;
    socket.data.keyHash = hashKey(key);
    if (!byKey.has(socket.data.keyHash)) byKey.set(socket.data.keyHash, new Set());
    byKey.get(socket.data.keyHash).add(socket);
  }

  const handlers = {
    async GET([path]) {
      const segs = parsePath(path);
      if (!canRead(this.data.user, segs)) return fail('forbidden');
      const value = filterView(this.data.user, segs, await store.readShared(segs));
      return ok({ value: value === undefined ? null : value });
    },

    // [path, key, value], or [path, value, null]: a null third element means "add under a new key".
    async INSERT(args) {
      const [path] = args;
      const segs = parsePath(path);
      let key;
      let value;
      if (args.length === 3 && args[2] === null) {
        key = store.pushKey();
        value = args[1];
      } else if (args.length === 3) {
        key = args[1];
        value = args[2];
        checkKey(key);
      } else {
        throw new BadInput('INSERT takes [path, key, value] or [path, value, null]');
      }
      const target = [...segs, key];
      if (!canWrite(this.data.user, target)) return fail('forbidden');
      if (value === null || value === undefined) throw new BadInput('value must not be null');
      checkValue(value);
      await store.set(target, value);
      return ok({ key });
    },

    // [path, value]: an object is merged member by member, anything else replaces; null deletes.
    async UPDATE([path, value]) {
      const segs = parsePath(path);
      if (!canWrite(this.data.user, segs)) return fail('forbidden');
      if (value === undefined) throw new BadInput('UPDATE takes [path, value]');
      checkValue(value);
      await store.merge(segs, value);
      return ok({ updated: true });
    },

    async DELETE([path]) {
      const segs = parsePath(path);
      if (!canWrite(this.data.user, segs)) return fail('forbidden');
      const change = await store.remove(segs);
      return ok({ deleted: getIn(change.before, segs.slice(change.segs.length)) !== undefined });
    },

    async LOGIN([username, password]) {
      const from = this.data.address;
      const r = await accounts.login(username, password, from);
      if (r.error) {
        // The name is logged only when it is an account's: any other text may be a password
        // typed into the wrong field.
        const who = r.known ? ` ${username}` : ': unknown user';
        if (r.limited) {
          if (r.limited.first) log(`LOGIN limit reached (${r.limited.rule})${who} from ${from}`);
        } else {
          log(`LOGIN failed${who} from ${from}${r.error === 'invalid username or password' ? '' : `: ${r.error}`}`);
        }
        return fail(r.error);
      }
      if (!this.connected) return fail('disconnected');
      bind(this, r.username, r.key);
      log('LOGIN', r.username);
      return ok({ key: r.key });
    },

    async SETKEY([key]) {
      const from = this.data.address;
      const r = await accounts.keyLogin(key, from);
      if (r.error) {
        if (r.error === 'invalid key') log(`SETKEY failed from ${from}`);
        if (r.limited) log(`SETKEY limit reached (${r.limited.rule}) from ${from}`);
        return fail(r.error);
      }
      if (!this.connected) return fail('disconnected');
      bind(this, r.username, key);
      log('SETKEY', r.username);
      return ok({ username: r.username });
    },

    // Revokes this socket's key: every socket signed in with it is signed out.
    async LOGOUT() {
      if (!this.data.user) return ok({ delete: false });
      const { key, keyHash, user } = this.data;
      const deleted = await accounts.revokeKey(key);
      signOutKey(keyHash);
      if (cluster) cluster.publishRevoked(keyHash);
      log('LOGOUT', user);
      return ok({ delete: deleted });
    },

    GETKEY() {
      if (!this.data.user) return fail('not signed in');
      return ok({ key: this.data.key, username: this.data.user });
    },

    ADD_LISTENER([path, eventname]) {
      if (typeof eventname !== 'string' || !KINDS.has(eventname)) return fail('unknown event name');
      const segs = parsePath(path);
      if (!canRead(this.data.user, segs)) return fail('forbidden');
      const id = `${eventname}\n${pathText(segs)}`;
      const listeners = this.data.listeners;
      if (!listeners.has(id) && listeners.size >= MAX_LISTENERS) return fail('too many listeners');
      const room = ROOM + pathText(segs);
      listeners.set(id, { event: eventname, path, segs, room });
      listenRooms.set(room, segs);
      this.join(room);
      return ok(true);
    },
  };

  io.on('connection', (socket) => {
    coalesceFlushes(socket.conn);
    socket.conn.on('upgrade', () => coalesceFlushes(socket.conn));
    socket.data.user = null;
    socket.data.listeners = new Map();
    socket.data.address = clientAddress(socket.handshake.address);
    let queue = Promise.resolve();

    for (const [name, fn] of Object.entries(handlers)) {
      socket.on(name, (...args) => {
        const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
        if (testMode) {
          if (socket.data.nextAck !== undefined) {
            const shape = socket.data.nextAck;
            delete socket.data.nextAck;
            return reply(ack, shape);
          }
          const hooked = hooks.ackHook(args[0]);
          if (hooked !== undefined) return reply(ack, hooked);
        }
        queue = queue.then(() => run(name, fn, args, ack));
      });
    }

    async function run(name, fn, args, ack) {
        let out;
        try {
          // Every argument may end up stored or logged: none may hold text that is not Unicode.
          if (!allWellFormed(args)) throw new BadInput('invalid unicode');
          out = await fn.call(socket, args);
        } catch (e) {
          if (e instanceof BadInput || e instanceof TreeTooLarge) {
            log(name, 'rejected:', e.message);
            out = fail(e.message);
          } else if (e instanceof StoreUnavailable) {
            log(name, 'failed:', e.message);
            out = fail('service unavailable');
          } else {
            log(name, 'failed:', e && e.stack ? e.stack : String(e));
            out = fail('internal error');
          }
        }
        // Sign-ins log themselves; a successful read is logged only when asked for (the game
        // polls its settings, and a line per read would cost the server more than the read).
        const failed = out.length === 1;
        if (!SELF_LOGGING.has(name) && (failed || logReads || !READS.has(name))) {
          log(name, typeof args[0] === 'string' ? args[0].slice(0, 200) : '', failed ? out[0].error : 'ok');
        }
        reply(ack, out);
    }
    if (testMode) hooks.attachSocketHooks(socket, reply);

    const known = new Set([...Object.keys(handlers), ...(testMode ? ['TEST_NEXT_ACK', 'TEST_EMIT', 'TEST_DISCONNECT'] : [])]);
    socket.onAny((name, ...args) => {
      if (known.has(name)) return;
      log('unknown event', String(name).slice(0, 64));
      const ack = typeof args[args.length - 1] === 'function' ? args[args.length - 1] : null;
      reply(ack, fail('unknown event'));
    });

    socket.on('disconnect', () => {
      unbind(socket);
      dropListeners(socket);
    });
  });

  // The events one change makes for one socket's registrations on the node `at`.
  async function deliverToSocket(socket, at, change, cached) {
    const { segs: top, before, after, partial } = change;
    const user = socket.data.user;
    if (!canRead(user, at)) return;
    const room = ROOM + pathText(at);
    const kinds = new Map(); // event name -> path text to echo
    for (const reg of socket.data.listeners.values()) if (reg.room === room) kinds.set(reg.event, reg.path);
    if (kinds.size === 0) return;
    let was;
    let now;
    let complete; // `now` is the whole value at `at`, not only the written part
    if (isPrefix(at, top)) {
      // The write is inside the listened node: compare just the written branch.
      const rel = top.slice(at.length);
      was = nest(rel, before);
      now = nest(rel, after);
      complete = rel.length === 0 && !partial;
    } else {
      const rel = at.slice(top.length);
      was = getIn(before, rel);
      now = getIn(after, rel);
      complete = !partial || !isObject(getIn(partial, rel));
    }
    was = filterView(user, at, was);
    now = filterView(user, at, now);
    if (deepEqual(was, now)) return;
    const send = (event, a0, key, value) =>
      socket.emit('EVENT', { event, path: kinds.get(event), args: [a0, key, value] });
    for (const ev of childEvents(was, now)) {
      if (kinds.has(ev.kind)) send(ev.kind, pathText([...at, ...ev.key.split('/')]), ev.key, ev.value);
    }
    if (kinds.has('CHANGE')) {
      let full = now;
      if (!complete) {
        // Read once per room and change; the sockets in the room share it.
        if (!cached.has('')) cached.set('', store.read(at));
        full = filterView(user, at, await cached.get(''));
      }
      if (full === undefined) send('CHANGE', pathText(at), 'DELETE', { value: null });
      else send('CHANGE', pathText(at), 'CHANGE', { value: full });
    }
  }

  async function deliver(change) {
    const top = change.segs;
    for (const [room, at] of listenRooms) {
      const members = rooms.get(room);
      if (!members) {
        listenRooms.delete(room);
        continue;
      }
      if (!isPrefix(at, top) && !isPrefix(top, at)) continue;
      const cached = new Map();
      for (const id of members) {
        const socket = io.of('/').sockets.get(id);
        if (!socket) continue;
        try {
          await deliverToSocket(socket, at, change, cached);
        } catch (e) {
          log('EVENT failed:', pathText(at), e && e.message ? e.message : String(e));
        }
      }
    }
  }

  // One change at a time, in arrival order.
  let tail = Promise.resolve();
  const enqueue = (change) => {
    tail = tail.then(() => deliver(change));
  };

  // Every tree write, from a socket or from an HTTP handler, ends here.
  store.onChange((change) => {
    enqueue(change);
    if (cluster) return cluster.publish(change);
    return undefined;
  });
  // Keys revoked over HTTP (sign-out, password reset) sign out the connections using them, here
  // and on the other nodes.
  accounts.on?.('revoked', (keyHash) => {
    signOutKey(keyHash);
    if (cluster) cluster.publishRevoked(keyHash);
  });
  if (cluster) {
    cluster.onRemote(enqueue);
    cluster.onRevoked(signOutKey);
  }
}

module.exports = { attachRealtime, KINDS, MAX_LISTENERS };
