'use strict';
// What every /store-api/ module shares: the cookie, the JSON body, the session check and the
// answer to a rate-limited request.

const { TOO_MANY } = require('../accounts');
const { clientAddress } = require('../ratelimit');

// The game sends "auth_key=<key>; " with a trailing "; ": empty pieces are skipped.
function cookies(header) {
  const out = {};
  if (typeof header !== 'string') return out;
  for (const part of header.split(';')) {
    const eq = part.indexOf('=');
    if (eq < 0) continue;
    const name = part.slice(0, eq).trim();
    if (name && !(name in out)) out[name] = part.slice(eq + 1).trim();
  }
  return out;
}

// The status of a refused account request: 429 (with Retry-After) for a rate limit or an
// address with too many sign-ins in progress, 503 when hashing is saturated, else 400.
function statusOf({ error, limited }, res) {
  if (limited) res.set('Retry-After', String(Math.max(1, Math.ceil(limited.retryAfterMs / 1000))));
  if (limited || error === TOO_MANY) return 429;
  return error === 'server busy' ? 503 : 400;
}

const needUser = (req, res, next) => (req.user ? next() : res.status(401).json({ error: 'not signed in' }));

// The JSON body as an object ({} for anything else), so a route reads members without checks.
const body = (req) => (req.body && typeof req.body === 'object' && !Array.isArray(req.body) ? req.body : {});

const address = (req) => clientAddress(req.socket.remoteAddress);

// An async route whose failures reach the error handler (express 5 does this itself for a
// returned promise; the wrapper keeps it explicit).
const route = (fn) => (req, res, next) => Promise.resolve(fn(req, res, next)).catch(next);

// Answers 429 {error} with Retry-After when `limited` (from Accounts#limit) refused; logs the
// first refusal of a window once.
function refuseLimited(res, log, what, limited, from) {
  if (limited.first) log(`${what} limit reached (${limited.rule}) from ${from}`);
  res.set('Retry-After', String(Math.max(1, Math.ceil(limited.retryAfterMs / 1000))));
  return res.status(429).json({ error: TOO_MANY });
}

module.exports = { cookies, statusOf, needUser, body, address, route, refuseLimited };
