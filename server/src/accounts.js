'use strict';
// Accounts, password hashing and login keys.
//
// Passwords: scrypt (node:crypto) with a random 16-byte salt per user, stored as
// "scrypt$N$r$p$salt$hash". Login keys: 32 random bytes as 64 hex characters (cookie-safe, and hex
// can never contain the text "error", which the game's Google exchange treats as a failure). One
// key per sign-in; only its SHA-256 is stored, so a copy of the database gives no sessions.

const crypto = require('node:crypto');

const SCRYPT = { N: 16384, r: 8, p: 1, keylen: 64 };

// Usernames become path and URL segments, and the game joins path pieces with "." internally,
// so only letters, digits, "_" and "-" are allowed. "google-" names are Google accounts only.
const USERNAME = /^[A-Za-z0-9_-]{4,32}$/;
const EMAIL = /^[^\s\/\\@]+@[^\s\/\\@]+\.[^\s\/\\@]+$/;
const RESERVED = new Set(['length']);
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
  if (!text(name) || [...name].length < 4 || [...name].length > 32 || /[<>\u0000-\u001f]/.test(name)) {
    return 'invalid name';
  }
  return null;
}

class Accounts {
  constructor(store, { dev = false } = {}) {
    this.store = store;
    this.dev = dev;
  }

  // Resolves to null on success or a short reason.
  async register(fields) {
    const bad = checkRegistration(fields);
    if (bad) return bad;
    if (this.store.account(fields.username)) return 'username taken';
    if (this.store.accountByEmail(fields.email)) return 'email taken';
    const password = await hashPassword(fields.password);
    // Re-check: another registration may have finished while scrypt ran.
    if (this.store.account(fields.username) || this.store.accountByEmail(fields.email)) return 'username taken';
    this.store.createAccount({ ...fields, password });
    this._createProfile(fields.username, fields.name);
    return null;
  }

  _createProfile(username, name) {
    this.store.set(['users', username], { name });
  }

  // Resolves to {username, key} or {error}.
  async login(username, password) {
    if (typeof username !== 'string' || typeof password !== 'string' || username.length > 64 ||
        password.length > 256) {
      return { error: 'invalid username or password' };
    }
    if (this.dev && password.startsWith(DEV_GOOGLE_PREFIX) &&
        username === 'google-' + password.slice(DEV_GOOGLE_PREFIX.length)) {
      return this.devGoogle(password);
    }
    const acc = this.store.account(username);
    const ok = await verifyPassword(password, acc ? acc.password : null);
    if (!ok) return { error: 'invalid username or password' };
    return { username, key: this.issueKey(username) };
  }

  // The desktop stand-in for Google sign-in, accepted only with --dev:
  // the token "dev-google:<id>" signs in (creating on first use) the account "google-<id>".
  devGoogle(token) {
    if (!this.dev) return { error: 'google sign-in is not configured' };
    if (typeof token !== 'string' || !token.startsWith(DEV_GOOGLE_PREFIX)) return { error: 'invalid token' };
    const id = token.slice(DEV_GOOGLE_PREFIX.length);
    if (!GOOGLE_ID.test(id)) return { error: 'invalid token' };
    const username = 'google-' + id;
    if (!this.store.account(username)) {
      this.store.createAccount({ username, email: null, name: username, password: null });
      this._createProfile(username, username);
    }
    return { username, key: this.issueKey(username) };
  }

  issueKey(username) {
    const key = crypto.randomBytes(32).toString('hex');
    this.store.addKey(hashKey(key), username);
    return key;
  }

  // The user a key belongs to, or null.
  keyUser(key) {
    if (typeof key !== 'string' || !/^[0-9a-f]{64}$/.test(key)) return null;
    return this.store.keyUser(hashKey(key));
  }

  revokeKey(key) {
    return typeof key === 'string' && this.store.removeKey(hashKey(key));
  }
}

module.exports = { Accounts, hashKey, USERNAME, DEV_GOOGLE_PREFIX };
