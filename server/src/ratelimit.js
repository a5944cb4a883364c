'use strict';
// Rate limits for sign-in and account requests.
//
// A limiter counts hits per key in fixed windows: the first hit of a key opens a window of
// `windowMs`; while it is open at most `limit` hits are allowed, later ones are refused until the
// window closes. The interface is asynchronous so that a limiter shared by several server nodes
// (one INCR plus PEXPIRE ... NX in Redis per hit) can stand behind the same calls:
//
//   hit(key, rule)     counts one hit; resolves to {allowed, count, retryAfterMs}
//   allowed(key, rule) counts nothing; resolves to {allowed, count, retryAfterMs}
//
// `rule` is {limit, windowMs}; `count` is the number of hits in the current window (so a caller
// can tell the first refused hit, count === limit + 1, from the later ones); `retryAfterMs` is
// 0 when allowed, else the time until the window closes. Keys are namespaced by the caller
// ("login:addr:...") and must never hold text a user typed (see keyFor): a password typed into
// the name field must not end up in Redis.

const crypto = require('node:crypto');

// The documented windows (server/README.md, "Limits"). Names are the namespaces of the keys.
const RULES = {
  'login:addr': { limit: 30, windowMs: 60_000 }, // LOGIN attempts per address
  'login:acct': { limit: 10, windowMs: 15 * 60_000 }, // LOGIN attempts per account name
  'setkey:addr': { limit: 30, windowMs: 60_000 }, // failed SETKEYs per address
  'register:addr': { limit: 20, windowMs: 60 * 60_000 }, // registrations per address
  'register:email': { limit: 3, windowMs: 60 * 60_000 }, // registrations per e-mail address
  'reset:addr': { limit: 10, windowMs: 60 * 60_000 }, // password-reset requests per address
  'reset:email': { limit: 3, windowMs: 60 * 60_000 }, // password-reset requests per e-mail address
  'resetkey:email': { limit: 10, windowMs: 60 * 60_000 }, // reset-key tries per e-mail address
  'search:addr': { limit: 60, windowMs: 60_000 }, // profile searches per address
  'search:acct': { limit: 30, windowMs: 60_000 }, // profile searches per signed-in account
  'device:addr': { limit: 30, windowMs: 60_000 }, // device registrations per address
  'report:addr': { limit: 120, windowMs: 60_000 }, // bug, error, event and screen reports per address
  'upload:acct': { limit: 10, windowMs: 60 * 60_000 }, // profile pictures per account
};

// "login:acct" + a name -> "login:acct:<digest>". Typed text never becomes part of a key.
function keyFor(rule, text) {
  const digest = crypto.createHash('sha256').update(String(text), 'utf8').digest('base64url').slice(0, 22);
  return `${rule}:${digest}`;
}

// The address a limit is kept for: IPv4 clients on a dual-stack socket appear as
// "::ffff:1.2.3.4" and must count as "1.2.3.4".
function clientAddress(raw) {
  if (typeof raw !== 'string' || raw === '') return 'unknown';
  return raw.startsWith('::ffff:') && raw.includes('.') ? raw.slice(7) : raw;
}

class MemoryRateLimiter {
  // now: the clock (injectable for tests); maxKeys bounds memory: when the table is full,
  // closed windows are dropped first, then the oldest open ones.
  constructor({ now = Date.now, maxKeys = 100_000 } = {}) {
    this.now = now;
    this.maxKeys = maxKeys;
    this.windows = new Map(); // key -> {count, ends}
  }

  async hit(key, rule) {
    const t = this.now();
    let w = this._open(key, t);
    if (!w) {
      this._makeRoom(t);
      w = { count: 0, ends: t + rule.windowMs };
      this.windows.set(key, w);
    }
    w.count++;
    return this._answer(w, rule, t);
  }

  async allowed(key, rule) {
    const t = this.now();
    const w = this._open(key, t);
    return w ? this._answer(w, rule, t) : { allowed: true, count: 0, retryAfterMs: 0 };
  }

  get size() {
    return this.windows.size;
  }

  _open(key, t) {
    const w = this.windows.get(key);
    if (w && w.ends <= t) {
      this.windows.delete(key);
      return undefined;
    }
    return w;
  }

  _answer(w, rule, t) {
    const allowed = w.count <= rule.limit;
    return { allowed, count: w.count, retryAfterMs: allowed ? 0 : w.ends - t };
  }

  _makeRoom(t) {
    if (this.windows.size < this.maxKeys) return;
    for (const [k, w] of this.windows) if (w.ends <= t) this.windows.delete(k);
    // Still full: give up the oldest windows (Map order is insertion order).
    for (const k of this.windows.keys()) {
      if (this.windows.size < this.maxKeys) break;
      this.windows.delete(k);
    }
  }
}

// Runs at most `concurrency` tasks at once, keeps at most `queue` waiting, and at most
// `perKey` running or waiting for one key (one address), so that one flood cannot fill the
// queue in front of everybody else. A task that cannot be taken is refused at once
// (run() rejects with a Busy error) instead of waiting behind a queue of unbounded length.
class Busy extends Error {}

class TaskLimit {
  constructor({ concurrency, queue, perKey }) {
    this.concurrency = concurrency;
    this.queueMax = queue;
    this.perKey = perKey;
    this.running = 0;
    this.waiting = [];
    this.byKey = new Map(); // key -> tasks running or waiting
  }

  run(key, fn) {
    const mine = this.byKey.get(key) || 0;
    if (mine >= this.perKey) return Promise.reject(new Busy('too many attempts'));
    if (this.running >= this.concurrency && this.waiting.length >= this.queueMax) {
      return Promise.reject(new Busy('server busy'));
    }
    this.byKey.set(key, mine + 1);
    return new Promise((resolve, reject) => {
      const task = () => {
        this.running++;
        // The slot is free before the caller hears the outcome, so it may start another task.
        Promise.resolve().then(fn).then((v) => { this._done(key); resolve(v); },
          (e) => { this._done(key); reject(e); });
      };
      if (this.running < this.concurrency) task();
      else this.waiting.push(task);
    });
  }

  _done(key) {
    this.running--;
    const left = this.byKey.get(key) - 1;
    if (left === 0) this.byKey.delete(key);
    else this.byKey.set(key, left);
    const next = this.waiting.shift();
    if (next) next();
  }
}

module.exports = { MemoryRateLimiter, TaskLimit, Busy, RULES, keyFor, clientAddress };
