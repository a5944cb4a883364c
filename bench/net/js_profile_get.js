'use strict';
// Node's own fetch doing what net_http_profile_bench does: signed-in profile fetches, one in
// flight (fetch keeps the connection alive between them).
//
//   node js_profile_get.js BASE_URL KEY USERNAME SECONDS
// Prints: "js requests_per_s=N cpu_us_per_request=C"

const [base, key, user, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText);
if (!base || !key || !user || !(seconds > 0)) {
  process.stderr.write('usage: node js_profile_get.js BASE_URL KEY USERNAME SECONDS\n');
  process.exit(2);
}

const url = `${base}/store-api/client/profile/get`;
const init = {
  method: 'POST',
  headers: { 'Content-Type': 'application/json', Cookie: `auth_key=${key}; ` },
  body: JSON.stringify({ username: user }),
};

async function one() {
  const res = await fetch(url, init);
  const text = await res.text();
  if (!res.ok || !text.includes('"name"')) throw new Error(`request failed: ${res.status} ${text}`);
}

(async () => {
  const warm = Date.now() + Math.min(1, seconds / 4) * 1000;
  while (Date.now() < warm) await one();
  const cpu0 = process.cpuUsage();
  const start = process.hrtime.bigint();
  const stop = start + BigInt(Math.round(seconds * 1e9));
  let count = 0;
  while (process.hrtime.bigint() < stop) {
    await one();
    count++;
  }
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  const cpu = process.cpuUsage(cpu0);
  const cpuUs = (cpu.user + cpu.system) / Math.max(count, 1);
  process.stdout.write(`js requests_per_s=${(count / wall).toFixed(0)} cpu_us_per_request=${cpuUs.toFixed(2)}\n`);
})().catch((e) => {
  process.stderr.write(`${e.message}\n`);
  process.exit(1);
});
