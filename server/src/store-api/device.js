'use strict';
// /store-api/device/analyze/...: device registration and the reports a game sends (bugs, errors,
// events, screens). Unauthenticated: the device id is whatever the client says, so reports are
// limited per address, each text is capped, and the table keeps the latest MAX_REPORTS.

const crypto = require('node:crypto');
const { body, address, route, refuseLimited } = require('./common');

const DEVICE_ID = /^[0-9a-f]{32}$/;
const INFO_FIELD = 128;
const TEXT_CAP = 4000;
const EXTRA_CAP = 64 * 1024;
const MAX_REPORTS = 100_000;
const TRIM_EVERY = 500;

// Text capped at `cap` characters; longer text keeps its head and says it was cut.
function capped(v, cap) {
  if (v === undefined || v === null) return null;
  const t = typeof v === 'string' ? v : JSON.stringify(v);
  return t.length <= cap ? t : `${t.slice(0, cap)}\n[cut at ${cap} of ${t.length} characters]`;
}

const shortText = (v) => (typeof v === 'string' && v.length <= INFO_FIELD ? v : null);

function mount(app, { store, accounts, log }) {
  let inserted = 0;

  const limitedBy = async (req, res, rule) => {
    const from = address(req);
    const limited = await accounts.limit([[rule, `${rule}:${from}`]]);
    if (limited) refuseLimited(res, log, rule.split(':')[0], limited, from);
    return !!limited;
  };

  // The same id for a device that has one, else a new unguessable one.
  app.post('/store-api/device/analyze/secure/intel', route(async (req, res) => {
    if (await limitedBy(req, res, 'device:addr')) return;
    const { id, info } = body(req);
    const platform = shortText(info && info.platform);
    const game = shortText(info && info.game);
    const appName = shortText(info && info.app);
    if (platform === null || game === null || appName === null) {
      return res.status(400).json({ error: 'info needs text platform, game and app' });
    }
    const now = Date.now();
    if (typeof id === 'string' && DEVICE_ID.test(id)) {
      const seen = await store.sqlRun('UPDATE devices SET platform = ?, game = ?, app = ?, seen = ? WHERE id = ?',
        [platform, game, appName, now, id]);
      if (seen > 0) return res.json({ id });
    }
    const fresh = crypto.randomBytes(16).toString('hex');
    await store.sqlRun('INSERT INTO devices (id, platform, game, app, created, seen) VALUES (?, ?, ?, ?, ?, ?)',
      [fresh, platform, game, appName, now, now]);
    log('device registered', fresh, platform, game);
    res.json({ id: fresh });
  }));

  const report = (kind, textField) => route(async (req, res) => {
    if (await limitedBy(req, res, 'report:addr')) return;
    const b = body(req);
    const text = b[textField];
    if (typeof text !== 'string' || text.length === 0) {
      return res.status(400).json({ error: `"${textField}" must be a non-empty text` });
    }
    const device = typeof b.id === 'string' || typeof b.id === 'number' ? capped(String(b.id), INFO_FIELD) : null;
    await store.sqlRun(`INSERT INTO device_reports (device, kind, game, app, text, extra, address, created)
      VALUES (?, ?, ?, ?, ?, ?, ?, ?)`, [device, kind, capped(b.game, INFO_FIELD), capped(b.app, INFO_FIELD),
      capped(text, TEXT_CAP), capped(b.extra, EXTRA_CAP), address(req), Date.now()]);
    if (++inserted % TRIM_EVERY === 0) {
      await store.sqlRun('DELETE FROM device_reports WHERE id <= (SELECT MAX(id) FROM device_reports) - ?', [MAX_REPORTS]);
    }
    res.json({ stored: true });
  });

  app.post('/store-api/device/analyze/bug/report', report('bug', 'bug'));
  app.post('/store-api/device/analyze/error/send', report('error', 'error'));
  app.post('/store-api/device/analyze/event/send', report('event', 'event'));
  app.post('/store-api/device/analyze/screen/send', report('screen', 'event'));
}

module.exports = { mount, capped, DEVICE_ID, MAX_REPORTS };
