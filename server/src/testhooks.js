'use strict';
// Hooks for the game client's own tests, served only with --test-mode. They let a test provoke
// acknowledgements and server events of every shape the client must cope with. Listed in
// README.md ("Test hooks").

// Acknowledgement shapes, by name. `null` means: send no acknowledgement at all.
const ACK_SHAPES = {
  'ok': [{}, { value: 'ok' }],
  'e1-absent': [{}],
  'e1-string': [{}, 'text'],
  'e1-number': [{}, 42],
  'e1-null': [{}, null],
  'e1-true': [{}, true],
  'e1-false': [{}, false],
  'e0-error-text': [{ error: 'test error' }],
  'e0-error-null': [{ error: null }],
  'e0-error-number': [{ error: 7 }],
  'e0-error-with-result': [{ error: 'test error' }, { value: 'ignored' }],
  'e0-string': ['not an error', { value: 'ok' }],
  'e0-number': [5, { value: 'ok' }],
  'e0-null': [null, { value: 'ok' }],
  'e0-null-true': [null, true],
  'e0-object': [{ code: 1 }, { value: 'ok' }],
  'empty': [],
  'logout-delete-true': [{}, { delete: true }],
  'logout-delete-text': [{}, { delete: 'yes' }],
  'none': null,
  // A lone surrogate, which JSON.stringify writes as the escape "\ud800": the client's reader
  // must cope with text the server should never store.
  'lone-surrogate': [{}, { value: 'hi \ud800 there' }],
};

// "/__test/ack/<shape>/" (slashes optional) as a path, key or username selects a shape.
const ACK_HOOK = /^\/?__test\/ack\/([a-z0-9-]+)\/?$/;

function ackHook(text) {
  if (typeof text !== 'string') return undefined;
  const m = ACK_HOOK.exec(text);
  if (!m) return undefined;
  return Object.prototype.hasOwnProperty.call(ACK_SHAPES, m[1]) ? ACK_SHAPES[m[1]]
    : [{ error: 'unknown test shape' }];
}

// Server-pushed events of odd shapes: TEST_EMIT [shape, payload?].
function emitShape(socket, shape, payload) {
  const path = typeof payload === 'string' ? payload : '/games/';
  switch (shape) {
    case 'event-empty': socket.emit('EVENT', {}); return true;
    case 'event-none': socket.emit('EVENT'); return true;
    case 'event-text': socket.emit('EVENT', 'text'); return true;
    case 'event-no-args': socket.emit('EVENT', { event: 'CHANGE', path }); return true;
    case 'event-short-args': socket.emit('EVENT', { event: 'CHILD_ADD', path, args: [path] }); return true;
    case 'event-lone-surrogate':
      socket.emit('EVENT', { event: 'CHILD_ADD', path, args: [path, 'k1', { message: 'hi \ud800 there' }] });
      return true;
    case 'error': socket.emit('error', { message: 'test error' }); return true;
    case 'custom':
      if (payload === null || typeof payload !== 'object') return false;
      socket.emit('EVENT', payload);
      return true;
    default: return false;
  }
}

// Socket events: TEST_NEXT_ACK, TEST_EMIT, TEST_DISCONNECT. `reply(array|null)` acknowledges.
function attachSocketHooks(socket, reply) {
  socket.on('TEST_NEXT_ACK', (...args) => {
    const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
    const shape = args[0];
    if (typeof shape !== 'string' || !Object.prototype.hasOwnProperty.call(ACK_SHAPES, shape)) {
      return reply(ack, [{ error: 'unknown test shape' }]);
    }
    socket.data.nextAck = ACK_SHAPES[shape];
    reply(ack, [{}, { armed: shape }]);
  });
  socket.on('TEST_EMIT', (...args) => {
    const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
    if (!emitShape(socket, args[0], args[1])) return reply(ack, [{ error: 'unknown test shape' }]);
    reply(ack, [{}, { emitted: args[0] }]);
  });
  socket.on('TEST_DISCONNECT', (...args) => {
    const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
    reply(ack, [{}, {}]);
    setTimeout(() => socket.disconnect(true), 20);
  });
}

// A 4 x 4 pink PNG.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEUlEQVR4nGP4n7kFjhiI4wAAcpEhwUy6DXMAAAAASUVORK5CYII=',
  'base64');

// HTTP routes under /test/.
function attachHttpHooks(app, { upload, hanging, store }) {
  // Opens an achievement for a player, as her game would when she earns it: the game's own
  // tests use it to give a player a rosette without playing the whole way there.
  app.post('/test/achievement/open', (req, res, next) => openAchievement(req, res).catch(next));
  async function openAchievement(req, res) {
    const { username, game, id } = req.body || {};
    if (![username, game, id].every((v) => typeof v === 'string' && v !== '')) {
      return res.status(400).json({ error: 'username, game and id are texts' });
    }
    if (!(await store.account(username))) return res.status(404).json({ error: 'user not found' });
    const catalogue = await store.readShared(['games', game, 'achievements']);
    if (!catalogue || !Object.hasOwn(catalogue, id)) return res.status(404).json({ error: 'unknown achievement' });
    await store.sqlRun(`INSERT INTO achievement_opens (game, username, achievement, opened) VALUES (?, ?, ?, ?)
      ON CONFLICT (game, username, achievement) DO NOTHING`, [game, username, id, Math.floor(Date.now() / 1000)]);
    res.json({ opened: true });
  }
  const echo = (req, res) => {
    const files = (req.files || []).map((f) => ({
      field: f.fieldname, filename: f.originalname, size: f.size, contentType: f.mimetype,
    }));
    const isForm = req.is('multipart/form-data') || req.is('application/x-www-form-urlencoded');
    res.json({
      method: req.method,
      path: req.path,
      query: req.query,
      headers: req.headers,
      cookie: req.headers.cookie ?? null,
      user: req.user ?? null,
      fields: isForm ? { ...req.body } : {},
      json: req.is('application/json') ? req.body : null,
      files,
    });
  };
  app.all('/test/echo', upload.any(), echo);
  app.all('/test/status/:code', (req, res) => {
    const code = Number(req.params.code);
    if (!Number.isInteger(code) || code < 200 || code > 599) return res.status(400).json({ error: 'bad status' });
    res.status(code).json(code < 400 ? { status: code } : { error: `status ${code}` });
  });
  app.get('/test/image.png', (req, res) => res.type('image/png').send(PNG));
  app.all('/test/hang', (req, res) => {
    // Never answered; the response is ended only when the server shuts down.
    hanging.add(res);
    res.on('close', () => hanging.delete(res));
  });
}

module.exports = { ACK_SHAPES, ackHook, attachSocketHooks, attachHttpHooks, PNG };
