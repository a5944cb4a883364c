'use strict';
// Who is online and what they are doing, for profile/get's "status".
//
// A player is online while at least one realtime connection is signed in as them (LOGIN or
// SETKEY), on any node; their status is then the last text they sent with change_status
// ("online" until they send one), else "offline". Status texts are kept for STATUS_TTL_MS.
//
// MemoryPresence counts this process's connections. RedisPresence (--redis) shares them: each
// node keeps, per online user, a field of the hash "<prefix>presence:<user>" named after the node
// whose value is the time until which the node vouches for the user; it renews its fields every
// REFRESH_MS, so a node that dies without a word stops counting after TTL_MS. While Redis cannot
// be reached a node answers from its own connections (logged once) and catches up when it is back.

const crypto = require('node:crypto');
const Redis = require('ioredis');

const STATUS_TTL_MS = 7 * 24 * 3600_000;
const REFRESH_MS = 10_000;
const TTL_MS = 30_000;
const COMMAND_TIMEOUT_MS = 1000;

class MemoryPresence {
  constructor() {
    this.connections = new Map(); // user -> signed-in connections on this node
    this.statuses = new Map(); // user -> {text, until}
  }

  signedIn(user) {
    const n = (this.connections.get(user) || 0) + 1;
    this.connections.set(user, n);
    return n;
  }

  signedOut(user) {
    const n = (this.connections.get(user) || 0) - 1;
    if (n > 0) this.connections.set(user, n);
    else this.connections.delete(user);
    return Math.max(0, n);
  }

  async setStatus(user, text) {
    this.statuses.set(user, { text, until: Date.now() + STATUS_TTL_MS });
  }

  // {online, status}: status is the text to show ("offline" when not online).
  async get(user) {
    return this._local(user);
  }

  _local(user) {
    const online = this.connections.has(user);
    const s = this.statuses.get(user);
    const text = s && s.until > Date.now() ? s.text : null;
    return { online, status: online ? (text || 'online') : 'offline' };
  }

  async close() {}
}

class RedisPresence extends MemoryPresence {
  constructor(url, { prefix = 'dressup:', log = () => {}, refreshMs = REFRESH_MS, ttlMs = TTL_MS } = {}) {
    super();
    this.redis = new Redis(url, {
      lazyConnect: true,
      enableOfflineQueue: false,
      commandTimeout: COMMAND_TIMEOUT_MS,
      maxRetriesPerRequest: 0,
      retryStrategy: (times) => Math.min(200 * times, 2000),
    });
    this.redis.on('error', () => {}); // reported through _down
    this.prefix = prefix;
    this.log = log;
    this.node = crypto.randomBytes(8).toString('hex');
    this.ttlMs = ttlMs;
    this.refreshMs = refreshMs;
    this.degraded = false;
    this.timer = null;
  }

  async connect() {
    await this.redis.connect();
    this.timer = setInterval(() => this._refresh(), this.refreshMs);
    this.timer.unref();
  }

  _key(user) {
    return `${this.prefix}presence:${user}`;
  }

  signedIn(user) {
    const n = super.signedIn(user);
    if (n === 1) this._vouch([user]);
    return n;
  }

  signedOut(user) {
    const n = super.signedOut(user);
    if (n === 0) {
      this.redis.hdel(this._key(user), this.node).then(() => this._back(), (e) => this._down(e));
    }
    return n;
  }

  _vouch(users) {
    if (users.length === 0) return Promise.resolve();
    const until = Date.now() + this.ttlMs;
    const m = this.redis.multi();
    for (const u of users) m.hset(this._key(u), this.node, String(until)).pexpire(this._key(u), this.ttlMs);
    return m.exec().then(() => this._back(), (e) => this._down(e));
  }

  _refresh() {
    return this._vouch([...this.connections.keys()]);
  }

  async setStatus(user, text) {
    await super.setStatus(user, text);
    try {
      await this.redis.set(`${this.prefix}status:${user}`, text, 'PX', STATUS_TTL_MS);
      this._back();
    } catch (e) {
      this._down(e);
    }
  }

  async get(user) {
    try {
      const [[, nodes], [, text]] = await this.redis.multi()
        .hgetall(this._key(user)).get(`${this.prefix}status:${user}`).exec();
      this._back();
      const now = Date.now();
      const online = this.connections.has(user) || Object.values(nodes || {}).some((t) => Number(t) > now);
      return { online, status: online ? (text || 'online') : 'offline' };
    } catch (e) {
      this._down(e);
      return this._local(user);
    }
  }

  _down(e) {
    if (!this.degraded) this.log('presence: Redis unreachable, answering from this node meanwhile:', e.message);
    this.degraded = true;
  }

  _back() {
    if (!this.degraded) return;
    this.degraded = false;
    this.log('presence: Redis back');
    this._refresh();
  }

  async close() {
    if (this.timer) clearInterval(this.timer);
    const users = [...this.connections.keys()];
    if (users.length) {
      const m = this.redis.multi();
      for (const u of users) m.hdel(this._key(u), this.node);
      await m.exec().catch(() => {});
    }
    this.redis.disconnect();
  }
}

module.exports = { MemoryPresence, RedisPresence, STATUS_TTL_MS, TTL_MS, REFRESH_MS };
