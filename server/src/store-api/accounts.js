'use strict';
// /store-api/auth/...: register, sign-in and sign-out over HTTP, the session check, the Google
// exchange, and the password reset by mailed key.

const { TOO_MANY, EMAIL, RESET_TTL_MS } = require('../accounts');
const { MailUnavailable } = require('../mail');
const { cookies, statusOf, body, address, route, refuseLimited } = require('./common');

function mount(app, { accounts, mail, log, needUser }) {
  // Status only; the game shows the (translated) body of a failure, so failures are short texts.
  app.post('/store-api/auth/register', route(async (req, res) => {
    const { email, username, password, name } = body(req);
    const from = address(req);
    const bad = await accounts.register({ email, username, password, name }, from);
    if (bad) {
      if (!bad.limited) log('register refused:', bad.error, 'from', from);
      else if (bad.limited.first) log(`register limit reached (${bad.limited.rule}) from ${from}`);
      return res.status(statusOf(bad, res)).type('text/plain').send(bad.error);
    }
    log('registered', username);
    res.type('text/plain').send('registered');
  }));

  // The same sign-in as the socket's LOGIN (limits included), for tools and HTTP-only clients.
  app.post('/store-api/auth/login', route(async (req, res) => {
    const { username, password } = body(req);
    const from = address(req);
    const r = await accounts.login(username, password, from);
    if (r.error) {
      const who = r.known ? ` ${username}` : ': unknown user';
      if (r.limited) {
        if (r.limited.first) log(`login limit reached (${r.limited.rule})${who} from ${from}`);
      } else {
        log(`login failed${who} from ${from}`);
      }
      const status = r.limited || r.error === TOO_MANY ? statusOf(r, res) : r.error === 'server busy' ? 503 : 401;
      return res.status(status).json({ error: r.error });
    }
    log('login', r.username);
    res.json({ key: r.key, username: r.username });
  }));

  // Revokes the cookie's key; connections signed in with it are signed out too.
  app.post('/store-api/auth/logout', route(async (req, res) => {
    const key = cookies(req.headers.cookie).auth_key;
    const deleted = await accounts.logoutKey(key);
    if (deleted) log('logout', req.user);
    res.json({ delete: deleted });
  }));

  // Which account the cookie signs in (used by tests and tools).
  app.get('/store-api/auth/session', needUser, (req, res) => res.json({ username: req.user }));

  // Google sign-in: the whole reply text is taken as the login key unless it contains "error",
  // so success is the bare key and every failure says "error".
  app.post('/store-api/auth/google', route(async (req, res) => {
    const r = await accounts.devGoogle(body(req).token);
    if (r.error) return res.status(400).json({ error: r.error });
    log('google sign-in', r.username);
    res.type('text/plain').send(r.key);
  }));

  // The reply is the same whether or not an account has the address: it must not tell.
  app.post('/store-api/auth/resetpassword/send', route(async (req, res) => {
    const { email } = body(req);
    const from = address(req);
    const limited = await accounts.resetLimit(email, from);
    if (limited) return refuseLimited(res, log, 'password reset', limited, from);
    if (typeof email !== 'string' || email.length > 255 || !EMAIL.test(email)) {
      return res.status(400).json({ error: 'invalid email' });
    }
    // Said before looking the address up: the answer must not depend on whether it has an account.
    if (!mail.available) return res.status(503).json({ error: 'password reset is not available' });
    const made = await accounts.createResetKey(email);
    if (made) {
      try {
        await mail.send({
          to: made.account.email,
          subject: 'Your password reset key',
          headers: [['X-Dressup-Kind', 'password-reset'], ['X-Dressup-Username', made.account.username],
            ['X-Dressup-Reset-Key', made.key]],
          text: `Hello ${made.account.name},\n\nsomeone asked to reset the password of the account ` +
            `"${made.account.username}".\nYour key: ${made.key}\n\nIt works once, for ` +
            `${RESET_TTL_MS / 60_000} minutes. If you did not ask for it, ignore this mail.\n`,
        });
      } catch (e) {
        const unavailable = e instanceof MailUnavailable;
        log('password reset mail not sent:', unavailable ? e.message : (e && e.stack) || String(e));
        return res.status(503).json({ error: unavailable ? 'password reset is not available' : 'mail could not be sent' });
      }
      log('password reset key sent for', made.account.username);
    }
    res.json({ message: 'if an account has this address, a key was sent to it' });
  }));

  app.post('/store-api/auth/resetpassword/reset', route(async (req, res) => {
    const { email, key, password } = body(req);
    const from = address(req);
    const limited = await accounts.resetLimit(email, from, 'reset');
    if (limited) return refuseLimited(res, log, 'password reset', limited, from);
    const r = await accounts.useResetKey(email, key, password, from);
    if (r.error) {
      log('password reset refused:', r.error, 'from', from);
      return res.status(r.error === 'server busy' ? 503 : r.error === TOO_MANY ? 429 : 400).json({ error: r.error });
    }
    log('password reset for', r.username);
    res.json({ message: 'password changed' });
  }));
}

module.exports = { mount };
