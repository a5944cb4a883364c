'use strict';
// The rate limiter of ratelimit.js kept in Redis, so that every node of a cluster counts against
// the same windows: one hit is INCR, then PEXPIRE ... NX (the first hit opens the window), then
// PTTL, in one MULTI. Keys are the callers' (digests, never typed text), under "dressup:rl:".
//
// Redis lost: a hit or check that cannot reach it within COMMAND_TIMEOUT_MS is counted by this
// node's own in-memory limiter instead (logged once per outage), so sign-in neither hangs nor
// opens wide while Redis is away; the windows are per node until it is back.

const Redis = require('ioredis');
const { MemoryRateLimiter } = require('./ratelimit');

const COMMAND_TIMEOUT_MS = 1000;
const PREFIX = 'dressup:rl:';

class RedisRateLimiter {
  constructor(url, { log = () => {}, prefix = PREFIX } = {}) {
    this.redis = new Redis(url, {
      lazyConnect: true,
      enableOfflineQueue: false, // fail at once while disconnected, never queue a sign-in
      commandTimeout: COMMAND_TIMEOUT_MS,
      maxRetriesPerRequest: 0,
      retryStrategy: (times) => Math.min(200 * times, 2000),
    });
    this.redis.on('error', () => {}); // reported through the fallback below
    this.prefix = prefix;
    this.log = log;
    this.local = new MemoryRateLimiter();
    this.degraded = false;
  }

  async connect() {
    await this.redis.connect();
  }

  async hit(key, rule) {
    try {
      const r = await this.redis.multi()
        .incr(this.prefix + key)
        .pexpire(this.prefix + key, rule.windowMs, 'NX')
        .pttl(this.prefix + key)
        .exec();
      this._back();
      return answer(Number(r[0][1]), Number(r[2][1]), rule);
    } catch (e) {
      this._down(e);
      return this.local.hit(key, rule);
    }
  }

  async allowed(key, rule) {
    try {
      const r = await this.redis.multi().get(this.prefix + key).pttl(this.prefix + key).exec();
      this._back();
      const count = r[0][1] === null ? 0 : Number(r[0][1]);
      return answer(count, Number(r[1][1]), rule);
    } catch (e) {
      this._down(e);
      return this.local.allowed(key, rule);
    }
  }

  _down(e) {
    if (!this.degraded) this.log('rate limits: Redis unreachable, counting on this node meanwhile:', e.message);
    this.degraded = true;
  }

  _back() {
    if (this.degraded) this.log('rate limits: Redis back');
    this.degraded = false;
  }

  async close() {
    this.redis.disconnect();
  }
}

function answer(count, ttl, rule) {
  const allowed = count <= rule.limit;
  // PTTL: -2 no key, -1 no expiry (cannot happen after PEXPIRE NX; treat as a whole window).
  const left = ttl >= 0 ? ttl : rule.windowMs;
  return { allowed, count, retryAfterMs: allowed ? 0 : left };
}

module.exports = { RedisRateLimiter };
