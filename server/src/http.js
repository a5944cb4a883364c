'use strict';
// The HTTP side, on the same port as Socket.IO. Requests are authenticated only by the cookie
// "auth_key" (the game sends "auth_key=<key>; " with a trailing "; "). Every reply the game may
// parse is a JSON object, errors included, except where a route says otherwise.

const express = require('express');
const multer = require('multer');
const hooks = require('./testhooks');
const { mountPackages } = require('./packages');
const { StoreUnavailable } = require('./store');
const { allWellFormed } = require('./paths');
const { cookies, needUser, body } = require('./store-api/common');
const { MemoryPresence } = require('./presence');
const { NoMail } = require('./mail');
const { mountDressup } = require('./dressup/routes');

// The /store-api/ modules, one concept each; every one exports mount(app, ctx).
const SOCIAL = ['relations', 'messages', 'notifications', 'scores', 'achievements', 'cloudfiles']
  .map((m) => require(`./store-api/${m}`));
const STORE_API = ['accounts', 'profiles', 'pictures', 'device'].map((m) => require(`./store-api/${m}`));

const BODY_LIMIT = '1mb';
const UPLOAD_LIMIT = 8 * 1024 * 1024;

function createApp({ store, accounts, testMode, log, hanging, packages, presence = new MemoryPresence(),
  mail = new NoMail(), relations = null }) {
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
  app.get('/health', (req, res) => res.json({ ok: true }));

  const ctx = { store, accounts, presence, mail, relations, log, needUser, body, testMode };
  for (const m of SOCIAL) m.mount(app, ctx);
  for (const m of STORE_API) m.mount(app, ctx);

  if (testMode) hooks.attachHttpHooks(app, { upload, hanging, store });
  if (packages) mountPackages(app, packages, log);
  mountDressup(app, { store, log });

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
