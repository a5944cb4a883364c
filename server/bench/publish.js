'use strict';
// Publish to visible: one player publishes an outfit (combine/send), a second player's client
// asks for the publisher's profile (profile/get, as the design profile screen does) until the
// new outfit is listed. Prints p50 and p99 over PUBLISHES (default 100) publishes, on SQLite, and
//   publish_to_visible p50_ms=X p99_ms=Y
// Env: PUBLISHES.

const { startServer, post, signedIn } = require('../test/helpers');
const { loadLooks } = require('../src/dressup/outfit');

const PUBLISHES = Number(process.env.PUBLISHES || 100);

function percentile(xs, p) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((s.length * p) / 100))];
}

async function main() {
  const server = await startServer(['--data', ':memory:']);
  const looks = loadLooks();
  const dic = {};
  for (const p of looks.parts) dic[p.part] = p.default;
  const tops = [...looks.get('Top')];
  const ada = await signedIn(server, 'publisher');
  const bea = await signedIn(server, 'watcher');
  try {
    const times = [];
    for (let i = 0; i < PUBLISHES; i++) {
      const data = JSON.stringify({ dic: { ...dic, Top: tops[i % tops.length] } });
      const t0 = process.hrtime.bigint();
      const sent = await post(server, '/dressup/combine/send', { data }, ada.key);
      const { id } = await sent.json();
      for (;;) {
        const r = await post(server, '/store-api/client/profile/get', { username: 'publisher' }, bea.key);
        const combines = (await r.json()).games['dress-game'].combines;
        if (combines[String(combines.length - 1)] === id) break;
      }
      times.push(Number(process.hrtime.bigint() - t0) / 1e6);
    }
    console.log(`publish_to_visible p50_ms=${percentile(times, 50).toFixed(2)} p99_ms=${percentile(times, 99).toFixed(2)} ` +
      `publishes=${PUBLISHES}`);
  } finally {
    ada.close();
    bea.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
