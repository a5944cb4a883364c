'use strict';
// The web gallery: /gallery/ (the newest published outfits, paged) and /gallery/ID (one outfit:
// its picture, publisher, likes, the outfit code to paste into the game and link preview
// metadata), as plain server-rendered HTML and CSS, without scripts. Names and codes are player
// input: every text and attribute is escaped, and the Content-Security-Policy forbids scripts
// anyway. Arabic viewers (?lang=ar or Accept-Language) get the page right to left.

const { outfitCode } = require('./outfit-code');
const { NEWEST } = require('./repo');

const PAGE_SIZE = 24;
const COMBINE_ID = /^c[0-9a-z]{8,40}$/;

const TEXTS = {
  en: {
    title: 'Outfit gallery', newest: 'The newest outfits', by: 'by', likes: (n) => (n === 1 ? '1 like' : `${n} likes`),
    older: 'Older outfits', newer: 'Newest outfits', none: 'No outfits published yet.',
    code: 'Outfit code', paste: 'Copy the code, then press Paste code on the dress-up screen of the game.',
    open: 'Open in the game', back: 'All outfits', notFound: 'This outfit does not exist (or was removed).',
    badPage: 'This page does not exist.', picture: (name) => `Outfit by ${name}`,
    preview: (n) => `${n === 1 ? '1 like' : `${n} likes`}. Try this look in the dress-up game with its outfit code.`,
  },
  ar: {
    title: 'معرض الأزياء', newest: 'أحدث الأزياء', by: 'من', likes: (n) => `${n} إعجاب`,
    older: 'أزياء أقدم', newer: 'أحدث الأزياء', none: 'لم تُنشر أي أزياء بعد.',
    code: 'رمز الزي', paste: 'انسخ الرمز، ثم اضغط لصق الرمز في شاشة تغيير الملابس في اللعبة.',
    open: 'افتح في اللعبة', back: 'كل الأزياء', notFound: 'هذا الزي غير موجود (أو أُزيل).',
    badPage: 'هذه الصفحة غير موجودة.', picture: (name) => `زي من ${name}`,
    preview: (n) => `${n} إعجاب. جرّب هذا المظهر في لعبة تغيير الملابس برمز الزي.`,
  },
  tr: {
    title: 'Kıyafet galerisi', newest: 'En yeni kıyafetler', by: '', likes: (n) => `${n} beğeni`,
    older: 'Daha eski kıyafetler', newer: 'En yeni kıyafetler', none: 'Henüz yayınlanmış kıyafet yok.',
    code: 'Kıyafet kodu', paste: 'Kodu kopyala, sonra oyunun giydirme ekranında Kodu yapıştır düğmesine bas.',
    open: 'Oyunda aç', back: 'Tüm kıyafetler', notFound: 'Bu kıyafet yok (ya da kaldırıldı).',
    badPage: 'Bu sayfa yok.', picture: (name) => `${name} kıyafeti`,
    preview: (n) => `${n} beğeni. Bu görünümü kıyafet koduyla giydirme oyununda dene.`,
  },
  es: {
    title: 'Galería de atuendos', newest: 'Los atuendos más nuevos', by: 'de', likes: (n) => (n === 1 ? '1 me gusta' : `${n} me gusta`),
    older: 'Atuendos anteriores', newer: 'Los más nuevos', none: 'Aún no hay atuendos publicados.',
    code: 'Código de atuendo', paste: 'Copia el código y pulsa Pegar código en la pantalla de vestir del juego.',
    open: 'Abrir en el juego', back: 'Todos los atuendos', notFound: 'Este atuendo no existe (o se quitó).',
    badPage: 'Esta página no existe.', picture: (name) => `Atuendo de ${name}`,
    preview: (n) => `${n} me gusta. Prueba este look en el juego con su código de atuendo.`,
  },
};

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
// For text and for attribute values in double quotes.
function esc(value) {
  return String(value).replace(/[&<>"']/g, (c) => ESCAPES[c]);
}

// The viewer's language: ?lang= first, then the first Accept-Language entry we have.
function languageOf(req) {
  const asked = typeof req.query.lang === 'string' ? req.query.lang.toLowerCase() : '';
  if (TEXTS[asked]) return { lang: asked, explicit: true };
  const header = String(req.headers['accept-language'] || '');
  for (const part of header.split(',')) {
    const code = part.split(';')[0].trim().toLowerCase().split('-')[0];
    if (TEXTS[code]) return { lang: code, explicit: false };
  }
  return { lang: 'en', explicit: false };
}

const CSS = `*{box-sizing:border-box}
body{margin:0;font-family:"DejaVu Sans","Noto Naskh Arabic",sans-serif;background:#f6eef3;color:#3a2440}
header{background:#b98ab0;color:#fff;padding:14px 24px;display:flex;align-items:center;gap:16px;flex-wrap:wrap}
header h1{margin:0;font-size:26px;flex:1}
header a{color:#fff}
nav.langs a{margin-inline-start:10px;font-size:14px}
main{max-width:1100px;margin:0 auto;padding:20px}
h2{font-size:20px;margin:6px 0 16px}
ul.grid{list-style:none;padding:0;margin:0;display:grid;grid-template-columns:repeat(auto-fill,minmax(180px,1fr));gap:16px}
.card a{display:block;background:#fff;border-radius:12px;padding:10px;text-decoration:none;color:inherit;box-shadow:0 1px 3px #0002}
.card img{width:100%;height:auto;aspect-ratio:1;border-radius:8px;background:#fbf4f9;display:block}
.card .who{display:block;margin-top:8px;font-weight:bold;overflow-wrap:anywhere}
.likes{color:#a0406a}
.pager{margin-top:20px;display:flex;gap:16px}
.pager a,.open{background:#fde7b0;color:#3a2440;padding:8px 16px;border-radius:8px;text-decoration:none}
article.outfit{display:flex;gap:28px;flex-wrap:wrap;background:#fff;border-radius:12px;padding:20px}
article.outfit img{width:320px;max-width:100%;height:auto;aspect-ratio:1;border-radius:8px;background:#fbf4f9}
.details{flex:1;min-width:240px}
.details h2{overflow-wrap:anywhere}
.code{display:block;width:100%;font-family:"DejaVu Sans Mono",monospace;font-size:15px;padding:10px;border:2px solid #b98ab0;border-radius:8px;background:#fbf4f9;direction:ltr;text-align:left;overflow-wrap:anywhere;user-select:all}
.hint{color:#7a6080;font-size:14px}
.open{display:inline-block;margin-top:12px}
`;

const PLACEHOLDER = `<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<rect width="256" height="256" fill="#fbf4f9"/><circle cx="128" cy="70" r="34" fill="#e8cfe0"/>
<path d="M80 230 L96 120 Q128 100 160 120 L176 230 Z" fill="#e8cfe0"/></svg>
`;

function mountGallery(app, { store, repo, looks, log }) {
  // The account's display name, else the username.
  async function nameOf(username) {
    const a = await store.account(username);
    return a && typeof a.name === 'string' && a.name ? a.name : username;
  }
  const pictureOf = (c) => (c.thumb ? `/dressup/thumbnails/${c.thumb}.png` : '/gallery/placeholder.svg');

  function page(res, { status = 200, lang, explicit, title, head = '', body }) {
    const t = TEXTS[lang];
    const q = explicit ? `?lang=${lang}` : '';
    const langs = Object.keys(TEXTS).map((l) => `<a href="/gallery/?lang=${l}" lang="${l}">${l.toUpperCase()}</a>`).join('');
    res.status(status)
      .set('Content-Security-Policy',
        "default-src 'none'; img-src 'self'; style-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'")
      .set('X-Content-Type-Options', 'nosniff')
      .set('Vary', 'Accept-Language')
      .type('html')
      .send(`<!doctype html>
<html lang="${lang}" dir="${lang === 'ar' ? 'rtl' : 'ltr'}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${esc(title)}</title>
${head}<link rel="stylesheet" href="/gallery/gallery.css">
</head>
<body>
<header><h1><a href="/gallery/${q}">${esc(t.title)}</a></h1><nav class="langs">${langs}</nav></header>
<main>
${body}
</main>
</body>
</html>
`);
  }

  function notFound(req, res, text) {
    const { lang, explicit } = languageOf(req);
    const t = TEXTS[lang];
    page(res, { status: 404, lang, explicit, title: t.title, body: `<p class="missing">${esc(text(t))}</p>
<p><a class="open" href="/gallery/${explicit ? `?lang=${lang}` : ''}">${esc(t.back)}</a></p>` });
  }

  app.get('/gallery/gallery.css', (req, res) => res.type('css').set('Cache-Control', 'max-age=3600').send(CSS));
  app.get('/gallery/placeholder.svg', (req, res) => res.type('image/svg+xml').send(PLACEHOLDER));

  app.get('/gallery/', async (req, res, next) => {
    try {
      const { lang, explicit } = languageOf(req);
      const t = TEXTS[lang];
      let before = NEWEST;
      if (req.query.before !== undefined) {
        const text = String(req.query.before);
        if (!/^[1-9][0-9]{0,15}$/.test(text)) return notFound(req, res, (x) => x.badPage);
        before = Number(text);
      }
      const rows = await repo.page(before, PAGE_SIZE + 1);
      const shown = rows.slice(0, PAGE_SIZE);
      const amp = explicit ? `&amp;lang=${lang}` : '';
      const q = explicit ? `?lang=${lang}` : '';
      const cards = [];
      for (const c of shown) {
        const name = await nameOf(c.username);
        cards.push(`<li class="card"><a href="/gallery/${esc(c.id)}${q}"><img src="${esc(pictureOf(c))}" alt="${esc(t.picture(name))}" width="256" height="256" loading="lazy">
<span class="who">${esc(name)}</span><span class="likes">♥ ${esc(t.likes(c.likes))}</span></a></li>`);
      }
      const pager = [];
      if (before !== NEWEST) pager.push(`<a href="/gallery/${q}">${esc(t.newer)}</a>`);
      if (rows.length > PAGE_SIZE) pager.push(`<a class="older" href="/gallery/?before=${shown[shown.length - 1].seq}${amp}">${esc(t.older)}</a>`);
      const list = cards.length ? `<ul class="grid">\n${cards.join('\n')}\n</ul>` : `<p class="empty">${esc(t.none)}</p>`;
      page(res, {
        lang, explicit, title: t.title,
        head: `<meta property="og:title" content="${esc(t.title)}">\n<meta property="og:type" content="website">\n`,
        body: `<h2>${esc(t.newest)}</h2>\n${list}\n<div class="pager">${pager.join('')}</div>`,
      });
    } catch (e) {
      next(e);
    }
  });

  app.get('/gallery/:id', async (req, res, next) => {
    try {
      const { id } = req.params;
      const c = COMBINE_ID.test(id) ? await repo.get(id) : null;
      if (!c) return notFound(req, res, (t) => t.notFound);
      const { lang, explicit } = languageOf(req);
      const t = TEXTS[lang];
      const name = await nameOf(c.username);
      const likes = (await repo.likers(c.seq)).length;
      let code = '';
      try {
        code = outfitCode(JSON.parse(c.data).dic, looks.parts);
      } catch (e) {
        log('gallery: no outfit code for', c.id, e.message);
      }
      // Link previews need absolute addresses; the host is the one the viewer asked for.
      const host = String(req.headers.host || '').replace(/[^A-Za-z0-9.:[\]-]/g, '');
      const origin = `${req.protocol}://${host}`;
      const picture = pictureOf(c);
      const title = t.picture(name);
      const head = [
        ['og:title', title], ['og:description', t.preview(likes)], ['og:type', 'website'],
        ['og:url', `${origin}/gallery/${c.id}`], ['og:image', `${origin}${picture}`],
        ['og:image:width', '256'], ['og:image:height', '256'], ['og:image:alt', title],
      ].map(([p, v]) => `<meta property="${p}" content="${esc(v)}">`).join('\n')
        + `\n<meta name="twitter:card" content="summary">\n<meta name="description" content="${esc(t.preview(likes))}">\n`;
      const codeBlock = code
        ? `<h3>${esc(t.code)}</h3>\n<output class="code" id="code">${esc(code)}</output>\n<p class="hint">${esc(t.paste)}</p>
<a class="open" href="dressup://outfit/${esc(code)}">${esc(t.open)}</a>`
        : '';
      page(res, {
        lang, explicit, title, head,
        body: `<article class="outfit">
<img src="${esc(picture)}" alt="${esc(title)}" width="256" height="256">
<div class="details">
<h2>${esc(t.by)} <span class="publisher">${esc(name)}</span></h2>
<p class="likes">♥ <span class="count">${esc(t.likes(likes))}</span></p>
${codeBlock}
</div>
</article>
<p><a class="open" href="/gallery/${explicit ? `?lang=${lang}` : ''}">${esc(t.back)}</a></p>`,
      });
    } catch (e) {
      next(e);
    }
  });
}

module.exports = { mountGallery, esc, languageOf, PAGE_SIZE };
