'use strict';
// Storage of published outfits, likes and thumbnails (migration 005), over either back end:
// the SQLite store's database handle or the PostgreSQL store's pool. Parameterised queries only.
// Every operation is one statement or one transaction, so a failure changes nothing.

// SQLite: a tree write holds one open transaction across awaits (store.chain); statements run
// in between would join it and be lost with it on a rollback, so each operation first waits for
// the store to be idle, then runs without yielding.
function sqliteRepo(store) {
  const db = store.db;
  // Runs fn (synchronous) at a moment no tree write is open.
  const run = async (fn) => {
    for (;;) {
      if (!store.chain) return fn();
      await store.chain.catch(() => {});
    }
  };
  const q = (sql) => db.prepare(sql);
  const s = {
    insert: q('INSERT INTO combines (id, username, data, created) VALUES (?, ?, ?, ?)'),
    get: q('SELECT seq, id, username, data, created, thumb FROM combines WHERE id = ?'),
    remove: q('DELETE FROM combines WHERE id = ?'),
    idsOf: q('SELECT id FROM combines WHERE username = ? ORDER BY seq'),
    like: q('INSERT INTO combine_likes (combine_seq, username, time) VALUES (?, ?, ?) ON CONFLICT DO NOTHING'),
    unlike: q('DELETE FROM combine_likes WHERE combine_seq = ? AND username = ?'),
    likers: q('SELECT username, time FROM combine_likes WHERE combine_seq = ? ORDER BY time, username'),
    totals: q(`SELECT COUNT(l.username) AS likes,
                      COALESCE(SUM(CASE WHEN l.username <> c.username THEN 1 ELSE 0 END), 0) AS others
               FROM combines c JOIN combine_likes l ON l.combine_seq = c.seq WHERE c.username = ?`),
    page: q(`SELECT c.seq, c.id, c.username, c.data, c.created, c.thumb,
                    (SELECT COUNT(*) FROM combine_likes l WHERE l.combine_seq = c.seq) AS likes
             FROM combines c WHERE c.seq < ? ORDER BY c.seq DESC LIMIT ?`),
    setThumb: q('UPDATE combines SET thumb = ? WHERE id = ?'),
    putPng: q('INSERT INTO thumbnails (hash, png, created) VALUES (?, ?, ?) ON CONFLICT DO NOTHING'),
    getPng: q('SELECT png FROM thumbnails WHERE hash = ?'),
  };
  const putThumb = db.transaction((id, hash, png) => {
    s.putPng.run(hash, png, Date.now());
    s.setThumb.run(hash, id);
  });
  return {
    insert: (id, username, data, created) => run(() => void s.insert.run(id, username, data, created)),
    get: (id) => run(() => s.get.get(id)),
    remove: (id) => run(() => s.remove.run(id).changes > 0),
    idsOf: (username) => run(() => s.idsOf.all(username).map((r) => r.id)),
    like: (seq, username, time) => run(() => s.like.run(seq, username, time).changes > 0),
    unlike: (seq, username) => run(() => s.unlike.run(seq, username).changes > 0),
    likers: (seq) => run(() => s.likers.all(seq)),
    totals: (username) => run(() => {
      const r = s.totals.get(username);
      return { likes: Number(r.likes), others: Number(r.others) };
    }),
    page: (beforeSeq, limit) => run(() => s.page.all(beforeSeq, limit).map((r) => ({ ...r, likes: Number(r.likes) }))),
    putThumbnail: (id, hash, png) => run(() => putThumb(id, hash, png)),
    thumbnail: (hash) => run(() => {
      const r = s.getPng.get(hash);
      return r ? r.png : undefined;
    }),
  };
}

function pgRepo(pool) {
  const rows = async (sql, args) => (await pool.query(sql, args)).rows;
  const num = (r) => ({ ...r, seq: Number(r.seq), created: Number(r.created) });
  return {
    async insert(id, username, data, created) {
      await pool.query('INSERT INTO combines (id, username, data, created) VALUES ($1, $2, $3, $4)',
        [id, username, data, created]);
    },
    async get(id) {
      const r = (await rows('SELECT seq, id, username, data, created, thumb FROM combines WHERE id = $1', [id]))[0];
      return r && num(r);
    },
    async remove(id) { return (await pool.query('DELETE FROM combines WHERE id = $1', [id])).rowCount > 0; },
    async idsOf(username) {
      return (await rows('SELECT id FROM combines WHERE username = $1 ORDER BY seq', [username])).map((r) => r.id);
    },
    async like(seq, username, time) {
      return (await pool.query(`INSERT INTO combine_likes (combine_seq, username, time) VALUES ($1, $2, $3)
                                ON CONFLICT DO NOTHING`, [seq, username, time])).rowCount > 0;
    },
    async unlike(seq, username) {
      return (await pool.query('DELETE FROM combine_likes WHERE combine_seq = $1 AND username = $2',
        [seq, username])).rowCount > 0;
    },
    async likers(seq) {
      return (await rows('SELECT username, time FROM combine_likes WHERE combine_seq = $1 ORDER BY time, username', [seq]))
        .map((r) => ({ username: r.username, time: Number(r.time) }));
    },
    async totals(username) {
      const r = (await rows(`SELECT COUNT(l.username) AS likes,
                                    COALESCE(SUM(CASE WHEN l.username <> c.username THEN 1 ELSE 0 END), 0) AS others
                             FROM combines c JOIN combine_likes l ON l.combine_seq = c.seq WHERE c.username = $1`,
      [username]))[0];
      return { likes: Number(r.likes), others: Number(r.others) };
    },
    async page(beforeSeq, limit) {
      return (await rows(`SELECT c.seq, c.id, c.username, c.data, c.created, c.thumb,
                                 (SELECT COUNT(*) FROM combine_likes l WHERE l.combine_seq = c.seq) AS likes
                          FROM combines c WHERE c.seq < $1 ORDER BY c.seq DESC LIMIT $2`, [beforeSeq, limit]))
        .map((r) => ({ ...num(r), likes: Number(r.likes) }));
    },
    async putThumbnail(id, hash, png) {
      const client = await pool.connect();
      try {
        await client.query('BEGIN');
        await client.query('INSERT INTO thumbnails (hash, png, created) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING',
          [hash, png, Date.now()]);
        await client.query('UPDATE combines SET thumb = $1 WHERE id = $2', [hash, id]);
        await client.query('COMMIT');
      } catch (e) {
        await client.query('ROLLBACK').catch(() => {});
        throw e;
      } finally {
        client.release();
      }
    },
    async thumbnail(hash) {
      const r = (await rows('SELECT png FROM thumbnails WHERE hash = $1', [hash]))[0];
      return r ? r.png : undefined;
    },
  };
}

function openRepo(store) {
  if (store.db) return sqliteRepo(store);
  if (store.pool) return pgRepo(store.pool);
  throw new Error('design sharing needs the SQLite or the PostgreSQL store');
}

// Larger than any seq: the first gallery page.
const NEWEST = Number.MAX_SAFE_INTEGER;

module.exports = { openRepo, NEWEST };
