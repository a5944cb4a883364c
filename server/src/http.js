'use strict';
// The HTTP side, on the same port as Socket.IO. Requests are authenticated only by the cookie
// "auth_key" (the game sends "auth_key=<key>; " with a trailing "; "). Every reply the game may
// parse is a JSON object, errors included, except where a route says otherwise.

const express = require('express');
const multer = require('multer');
const hooks = require('./testhooks');
const { mountPackages } = require('./packages');
const { USERNAME, TOO_MANY } = require('./accounts');
const { StoreUnavailable } = require('./store');
const { clientAddress } = require('./ratelimit');
const { allWellFormed } = require('./paths');

const BODY_LIMIT = '1mb';
const UPLOAD_LIMIT = 8 * 1024 * 1024;
const MAX_MESSAGE_TEXT = 2000;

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

function createApp({ store, accounts, testMode, log, hanging, packages }) {
  const app = express();
  app.disable('x-powered-by');
  app.set('query parser', 'simple');
  const upload = multer({
    storage: multer.memoryStorage(),
    preservePath: true, // the echo reports the file name as sent; uploads never use it
    limits: { fileSize: UPLOAD_LIMIT, files: 4, fields: 100, fieldSize: 1024 * 1024 },
  });

  app.use(express.json({ limit: BODY_LIMIT }));
  app.use(express.urlencoded({ limit: BODY_LIMIT, extended: false }));
  // Whatever a route stores comes from the body or the query: neither may hold text that is
  // not Unicode (bytes that are not UTF-8 were already replaced by U+FFFD when decoding).
  app.use((req, res, next) => {
    if (allWellFormed(req.body) && allWellFormed(req.query)) return next();
    log('http rejected:', req.method, req.path, 'invalid unicode');
    res.status(400).json({ error: 'invalid unicode' });
  });
  app.use(async (req, res, next) => {
    try {
      req.user = (await accounts.keyUser(cookies(req.headers.cookie).auth_key)) || null;
      next();
    } catch (e) {
      next(e);
    }
  });
  const needUser = (req, res, next) => (req.user ? next() : res.status(401).json({ error: 'not signed in' }));
  const body = (req) => (req.body && typeof req.body === 'object' && !Array.isArray(req.body) ? req.body : {});

  app.get('/health', (req, res) => res.json({ ok: true }));

  // Status only; the game shows the (translated) body of a failure, so failures are short texts.
  app.post('/store-api/auth/register', async (req, res, next) => {
    try {
      const { email, username, password, name } = body(req);
      const from = clientAddress(req.socket.remoteAddress);
      const bad = await accounts.register({ email, username, password, name }, from);
      if (bad) {
        if (!bad.limited) log('register refused:', bad.error, 'from', from);
        else if (bad.limited.first) log(`register limit reached (${bad.limited.rule}) from ${from}`);
        return res.status(statusOf(bad, res)).type('text/plain').send(bad.error);
      }
      log('registered', username);
      res.type('text/plain').send('registered');
    } catch (e) {
      next(e);
    }
  });

  // Google sign-in: the whole reply text is taken as the login key unless it contains "error",
  // so success is the bare key and every failure says "error".
  app.post('/store-api/auth/google', async (req, res) => {
    const r = await accounts.devGoogle(body(req).token);
    if (r.error) return res.status(400).json({ error: r.error });
    log('google sign-in', r.username);
    res.type('text/plain').send(r.key);
  });

  app.post(['/store-api/auth/resetpassword/send', '/store-api/auth/resetpassword/reset'], async (req, res, next) => {
    try {
      const from = clientAddress(req.socket.remoteAddress);
      const limited = await accounts.resetLimit(body(req).email, from);
      if (limited) {
        if (limited.first) log(`password reset limit reached (${limited.rule}) from ${from}`);
        return res.status(statusOf({ error: TOO_MANY, limited }, res)).json({ error: TOO_MANY });
      }
      res.status(501).json({ error: 'password reset is not available yet' });
    } catch (e) {
      next(e);
    }
  });

  // Which account the cookie signs in (used by tests and tools).
  app.get('/store-api/auth/session', needUser, (req, res) => res.json({ username: req.user }));

  // Messages from a to b live at /messages/a/b/<id>; the listeners of both users see them.
  app.post('/store-api/client/message/send', needUser, async (req, res) => {
    const { to, message } = body(req);
    if (typeof to !== 'string' || !USERNAME.test(to) || !(await store.account(to))) {
      return res.status(404).json({ error: 'user not found' });
    }
    if (typeof message !== 'string' || message.length === 0 || message.length > MAX_MESSAGE_TEXT) {
      return res.status(400).json({ error: 'invalid message' });
    }
    const id = store.pushKey();
    await store.set(['messages', req.user, to, id], { message, status: 'unread', time: Math.floor(Date.now() / 1000) });
    res.json({ id });
  });

  // Only the receiver marks a message read. Anything else (for example the sender's own message,
  // which the mailbox also "reads") is a harmless no-op.
  app.post('/store-api/client/message/read', needUser, async (req, res) => {
    const { from, id } = body(req);
    if (typeof from !== 'string' || !USERNAME.test(from) || typeof id !== 'string' || !/^k[0-9a-z]{1,40}$/.test(id)) {
      return res.status(400).json({ error: 'invalid message' });
    }
    const at = ['messages', from, req.user, id];
    const found = (await store.read(at)) !== undefined;
    if (found) await store.merge(at, { status: 'read' });
    res.json({ read: found });
  });

  if (testMode) hooks.attachHttpHooks(app, { upload, hanging });
  if (packages) mountPackages(app, packages, log);

  app.use((req, res) => res.status(404).json({ error: 'not found' }));

  // Body parser and upload failures: always an answer, never a dropped connection.
  // eslint-disable-next-line no-unused-vars
  app.use((err, req, res, next) => {
    let status = err.status || err.statusCode || 500;
    let text = status === 413 ? 'request too large' : status === 400 ? 'invalid request body' : 'internal error';
    if (err instanceof StoreUnavailable) {
      status = 503;
      text = 'service unavailable';
    }
    if (err instanceof multer.MulterError) {
      status = err.code === 'LIMIT_FILE_SIZE' ? 413 : 400;
      text = err.code === 'LIMIT_FILE_SIZE' ? 'file too large' : 'invalid form';
    }
    if (status >= 500) log('http failed:', req.method, req.path, err && err.stack ? err.stack : String(err));
    else log('http rejected:', req.method, req.path, text);
    res.status(status).json({ error: text });
  });
  return app;
}

module.exports = { createApp, cookies };
