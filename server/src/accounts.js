'use strict';
// Accounts, password hashing and login keys.
//
// Passwords: scrypt (node:crypto) with a random 16-byte salt per user, stored as
// "scrypt$N$r$p$salt$hash". Login keys: 32 random bytes as 64 hex characters (cookie-safe, and hex
// can never contain the text "error", which the game's Google exchange treats as a failure). One
// key per sign-in; only its SHA-256 is stored, so a copy of the database gives no sessions.

const crypto = require('node:crypto');
const { EventEmitter } = require('node:events');
const { MemoryRateLimiter, TaskLimit, Busy, RULES, keyFor } = require('./ratelimit');

const SCRYPT = { N: 16384, r: 8, p: 1, keylen: 64 };

// Usernames become path and URL segments, and the game joins path pieces with "." internally,
// so only letters, digits, "_" and "-" are allowed. "google-" names are Google accounts only.
const USERNAME = /^[A-Za-z0-9_-]{4,32}$/;
const EMAIL = /^[^\s\/\\@]+@[^\s\/\\@]+\.[^\s\/\\@]+$/;
const RESERVED = new Set(['length']);
// Text a player shows to others (display names, statuses): no control characters, line or
// paragraph separators, direction overrides, and none of the "<" ">" of the game's rich-text tags.
const UNSHOWABLE = /[\u0000-\u001f\u007f-\u009f\u2028\u2029\u202a-\u202e\u2066-\u2069<>]/;
const GOOGLE_ID = /^[A-Za-z0-9_-]{1,25}$/;
const DEV_GOOGLE_PREFIX = 'dev-google:';

function scrypt(password, salt, o = SCRYPT) {
  return new Promise((resolve, reject) => {
    crypto.scrypt(password, salt, o.keylen, { N: o.N, r: o.r, p: o.p, maxmem: 64 * 1024 * 1024 },
      (err, buf) => (err ? reject(err) : resolve(buf)));
  });
}

async function hashPassword(password) {
  const salt = crypto.randomBytes(16);
  const h = await scrypt(password, salt);
  return ['scrypt', SCRYPT.N, SCRYPT.r, SCRYPT.p, salt.toString('base64'), h.toString('base64')].join('$');
}

async function verifyPassword(password, stored) {
  const parts = typeof stored === 'string' ? stored.split('$') : [];
  if (parts.length !== 6 || parts[0] !== 'scrypt') {
    await scrypt(password, 'no-such-user'); // same cost whether or not the account exists
    return false;
  }
  const [, N, r, p, salt, hash] = parts;
  const expected = Buffer.from(hash, 'base64');
  const got = await scrypt(password, Buffer.from(salt, 'base64'),
    { N: Number(N), r: Number(r), p: Number(p), keylen: expected.length });
  return crypto.timingSafeEqual(got, expected);
}

const hashKey = (key) => crypto.createHash('sha256').update(key, 'utf8').digest('hex');

function checkRegistration({ email, username, password, name }) {
  const text = (v) => typeof v === 'string';
  if (!text(username) || !USERNAME.test(username) || RESERVED.has(username)) return 'invalid username';
  if (username.startsWith('google-')) return 'invalid username';
  if (!text(password) || password.length < 4 || password.length > 256) return 'invalid password';
  if (!text(email) || email.length < 4 || email.length > 255 || !EMAIL.test(email)) return 'invalid email';
  if (!text(name) || [...name].length < 4 || [...name].length > 32 || UNSHOWABLE.test(name)) {
    return 'invalid name';
  }
  return null;
}

// Password hashing runs on libuv's thread pool (4 threads unless UV_THREADPOOL_SIZE says
// otherwise). At most two hashes run at once, so file and DNS work keep threads of their own;
// at most 64 wait, so no one waits behind an unbounded queue (about 3 s at most here); and one
// address has at most 4 running or waiting, so one flood cannot fill the queue.
const HASHING = { concurrency: 2, queue: 64, perKey: 4 };

const TOO_MANY = 'too many attempts';

// Password-reset keys: typed by the player from the mail, so short and unambiguous (no 0/O, 1/I):
// 12 characters of a 32-letter alphabet, 60 random bits; valid RESET_TTL_MS, once.
const RESET_ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
const RESET_KEY = /^[A-HJ-NP-Z2-9]{12}$/;
const RESET_TTL_MS = 30 * 60_000;

function resetKey() {
  const bytes = crypto.randomBytes(12);
  let out = '';
  for (const b of bytes) out += RESET_ALPHABET[b & 31];
  return out;
}

// Emits "revoked" (key hash) for every login key it revokes outside a socket's own LOGOUT, so the
// realtime side can sign out the connections using it.
class Accounts extends EventEmitter {
  // limiter: a rate limiter (ratelimit.js) shared by every sign-in path.
  constructor(store, { dev = false, limiter = new MemoryRateLimiter(), hashing = HASHING } = {}) {
    super();
    this.store = store;
    this.dev = dev;
    this.limiter = limiter;
    this.hashing = new TaskLimit(hashing);
  }

  // Counts one hit against each [rule, key] pair. Resolves to null when all allow it, else to
  // {rule, first}: the rule that refused and whether this is its first refusal in the window
  // (so that a flood is logged once, not once per attempt).
  async _limit(pairs) {
    for (const [rule, key] of pairs) {
      const r = await this.limiter.hit(key, RULES[rule]);
      if (!r.allowed) return { rule, first: r.count === RULES[rule].limit + 1, retryAfterMs: r.retryAfterMs };
    }
    return null;
  }

  // fn on the hashing threads, queued per address; resolves to {value} or {error} when busy.
  async _hash(address, fn) {
    try {
      return { value: await this.hashing.run(address, fn) };
    } catch (e) {
      if (e instanceof Busy) return { error: e.message };
      throw e;
    }
  }

  // Resolves to null on success, or to {error, limited}: a short reason, and when a rate limit
  // refused it, {rule, first, retryAfterMs} (see _limit).
  async register(fields, address = 'unknown') {
    const bad = checkRegistration(fields);
    if (bad) return { error: bad };
    // Counted before the lookups: they would tell which e-mail addresses have accounts.
    const limited = await this._limit([['register:addr', `register:addr:${address}`],
      ['register:email', keyFor('register:email', fields.email.toLowerCase())]]);
    if (limited) return { error: TOO_MANY, limited };
    if (await this.store.account(fields.username)) return { error: 'username taken' };
    if (await this.accountByEmailAnyCase(fields.email)) return { error: 'email taken' };
    const hashed = await this._hash(address, () => hashPassword(fields.password));
    if (hashed.error) return { error: hashed.error };
    // Re-check: another registration may have finished while scrypt ran.
    if (await this.store.account(fields.username) || await this.accountByEmailAnyCase(fields.email)) {
      return { error: 'username taken' };
    }
    if (!(await this._create({ ...fields, password: hashed.value }))) return { error: 'username taken' };
    return null;
  }

  // The account row and its profile in one transaction. Two registrations of one name at once:
  // the second fails on the primary key, and its profile is not written either.
  async _create(fields) {
    try {
      await this.store.createAccount(fields, { name: fields.name });
      return true;
    } catch (e) {
      if (/UNIQUE|duplicate key/i.test(String(e && e.message))) return false;
      throw e;
    }
  }

  // Resolves to {username, key} or {error, known, limited}: `known` says whether the name is an
  // account's (a failed sign-in under any other name may be a password typed into the name
  // field, and must not be logged); `limited` as in register().
  // Attempts are counted per address and per account name before the password is checked,
  // so that attempts in flight count too.
  async login(username, password, address = 'unknown') {
    const refused = { error: 'invalid username or password', known: false };
    if (typeof username !== 'string' || typeof password !== 'string' || username.length > 64 ||
        password.length > 256) {
      return refused;
    }
    if (this.dev && password.startsWith(DEV_GOOGLE_PREFIX) &&
        username === 'google-' + password.slice(DEV_GOOGLE_PREFIX.length)) {
      return this.devGoogle(password);
    }
    const acc = await this.store.account(username);
    const known = !!acc;
    const limited = await this._limit([['login:addr', `login:addr:${address}`],
      ['login:acct', keyFor('login:acct', username)]]);
    if (limited) return { error: TOO_MANY, known, limited };
    const ok = await this._hash(address, () => verifyPassword(password, acc ? acc.password : null));
    if (ok.error) return { error: ok.error, known };
    if (!ok.value) return { ...refused, known };
    return { username, key: await this.issueKey(username) };
  }

  // SETKEY: resolves to {username} or {error, limited}. Failed keys are counted per address;
  // past the limit every SETKEY from that address is refused, without looking at the key,
  // until the window closes.
  async keyLogin(key, address = 'unknown') {
    const rule = RULES['setkey:addr'];
    const id = `setkey:addr:${address}`;
    if (!(await this.limiter.allowed(id, rule)).allowed) return { error: TOO_MANY };
    const username = await this.keyUser(key);
    if (username) return { username };
    const r = await this.limiter.hit(id, rule);
    return { error: 'invalid key', limited: r.allowed ? null : { rule: 'setkey:addr', first: true } };
  }

  // Password reset requests (send and reset) share one budget per address; per e-mail address,
  // mails sent (`send`) and keys tried (`reset`) have one each, so a mistyped key does not cost
  // the player the mail. Resolves to null or {rule, first, retryAfterMs}.
  resetLimit(email, address = 'unknown', kind = 'send') {
    const pairs = [['reset:addr', `reset:addr:${address}`]];
    const rule = kind === 'send' ? 'reset:email' : 'resetkey:email';
    if (typeof email === 'string') pairs.push([rule, keyFor(rule, email.toLowerCase())]);
    return this._limit(pairs);
  }

  // The desktop stand-in for Google sign-in, accepted only with --dev:
  // the token "dev-google:<id>" signs in (creating on first use) the account "google-<id>".
  async devGoogle(token) {
    if (!this.dev) return { error: 'google sign-in is not configured' };
    if (typeof token !== 'string' || !token.startsWith(DEV_GOOGLE_PREFIX)) return { error: 'invalid token' };
    const id = token.slice(DEV_GOOGLE_PREFIX.length);
    if (!GOOGLE_ID.test(id)) return { error: 'invalid token' };
    const username = 'google-' + id;
    if (!await this.store.account(username)) {
      await this._create({ username, email: null, name: username, password: null });
    }
    return { username, key: await this.issueKey(username) };
  }

  async issueKey(username) {
    const key = crypto.randomBytes(32).toString('hex');
    await this.store.addKey(hashKey(key), username);
    return key;
  }

  // The user a key belongs to, or null.
  async keyUser(key) {
    if (typeof key !== 'string' || !/^[0-9a-f]{64}$/.test(key)) return null;
    return this.store.keyUser(hashKey(key));
  }

  async revokeKey(key) {
    return typeof key === 'string' && this.store.removeKey(hashKey(key));
  }

  // Public form of _limit for the other account-related requests (search, devices...).
  limit(pairs) {
    return this._limit(pairs);
  }

  // The account an e-mail address belongs to, in any letter case, or undefined.
  async accountByEmailAnyCase(email) {
    if (typeof email !== 'string') return undefined;
    return (await this.store.accountByEmail(email)) ||
      this.store.sqlGet('SELECT * FROM accounts WHERE lower(email) = lower(?)', [email]);
  }

  // Makes a new reset key for the account of `email` (replacing any earlier one) and resolves to
  // {account, key}, or to null when no account has that address.
  async createResetKey(email) {
    const account = await this.accountByEmailAnyCase(email);
    if (!account || account.password === null) return null; // Google accounts have no password
    const key = resetKey();
    const now = Date.now();
    await this.store.sqlTransaction(async (q) => {
      await q.run('DELETE FROM reset_keys WHERE username = ?', [account.username]);
      await q.run('INSERT INTO reset_keys (key_hash, username, expires, created) VALUES (?, ?, ?, ?)',
        [hashKey(key), account.username, now + RESET_TTL_MS, now]);
    });
    return { account, key };
  }

  // Sets a new password with a reset key: resolves to {username} or {error}. The key is used up,
  // and every login key of the account is revoked (each announced as "revoked").
  async useResetKey(email, typedKey, password, address = 'unknown') {
    if (typeof password !== 'string' || password.length < 4 || password.length > 256) {
      return { error: 'invalid password' };
    }
    const key = typeof typedKey === 'string' ? typedKey.replace(/[\s-]/g, '').toUpperCase() : '';
    const refused = { error: 'invalid or expired key' };
    if (!RESET_KEY.test(key)) return refused;
    const account = await this.accountByEmailAnyCase(email);
    if (!account) return refused;
    const found = await this.store.sqlGet(
      'SELECT username FROM reset_keys WHERE key_hash = ? AND username = ? AND expires > ?',
      [hashKey(key), account.username, Date.now()]);
    if (!found) return refused;
    const hashed = await this._hash(address, () => hashPassword(password));
    if (hashed.error) return { error: hashed.error };
    const revoked = await this.store.sqlTransaction(async (q) => {
      // Used up here, inside the transaction: of two requests with one key, one wins.
      const used = await q.run('DELETE FROM reset_keys WHERE key_hash = ? AND username = ? AND expires > ?',
        [hashKey(key), account.username, Date.now()]);
      if (used === 0) return null;
      await q.run('UPDATE accounts SET password = ? WHERE username = ?', [hashed.value, account.username]);
      const keys = await q.all('SELECT key_hash FROM login_keys WHERE username = ?', [account.username]);
      await q.run('DELETE FROM login_keys WHERE username = ?', [account.username]);
      await q.run('DELETE FROM reset_keys WHERE username = ?', [account.username]);
      return keys.map((r) => r.key_hash);
    });
    if (revoked === null) return refused;
    for (const h of revoked) this.emit('revoked', h);
    return { username: account.username };
  }

  // HTTP sign-out: revokes the key and announces it. Resolves to whether it was a live key.
  async logoutKey(key) {
    if (typeof key !== 'string' || !/^[0-9a-f]{64}$/.test(key)) return false;
    const deleted = await this.store.removeKey(hashKey(key));
    if (deleted) this.emit('revoked', hashKey(key));
    return deleted;
  }
}

module.exports = {
  Accounts, hashKey, hashPassword, USERNAME, EMAIL, UNSHOWABLE, DEV_GOOGLE_PREFIX, TOO_MANY, RESET_KEY, RESET_TTL_MS,
};
