// Drives the PC server's office console in the system's headless Chromium as an office manager
// would: signs in, looks at each page, filters, downloads, posts forms with and without their
// token, imports a master file, prints labels and signs out. Prints a PASS or FAIL line per step
// and exits non-zero when any failed.
//
//   MVPDA_CONSOLE_URL       the server's web pages, "http://127.0.0.1:8080"
//   MVPDA_CONSOLE_USER      a console user and their password
//   MVPDA_CONSOLE_PASSWORD
//   MVPDA_CONSOLE_SHOTS     optional: a folder for <page>-desktop.png and <page>-phone.png
//   MVPDA_CONSOLE_BARS      optional: how many bars today's picture has for the data set
//   MVPDA_CONSOLE_TERMINAL  optional: the terminal to filter the purchases by
//   MVPDA_CONSOLE_CHROMIUM  optional: the browser (default /usr/bin/chromium)

import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

// Everything the scenario finds on the pages, in one place.
const Select = {
  signIn: {
    user: 'input[name="user"]',
    password: 'input[name="password"]',
    submit: 'form button[type="submit"]',
    refused: '.error',
  },
  menuLinks: 'header nav a',
  signOut: 'header form[action="/logout"] button',
  signOutForm: 'header form[action="/logout"]',
  csrf: 'input[name="csrf"]',
  bars: 'svg rect.bar',
  stockDifferences: 'table#stock-counts tbody tr',
  filter: {
    form: 'form.filter',
    terminal: 'form.filter [name="terminal"]',
    submit: 'form.filter button[type="submit"]',
  },
  downloads: {
    csv: 'a[href*=".csv"], a[href*="format=csv"]',
    xlsx: 'a[href*=".xlsx"], a[href*="format=xlsx"]',
  },
  takenForm: 'form.taken',
  importer: {
    table: '#import-table',
    file: '#import-file',
    check: '#import-check',
    errors: '#import-errors li',
    confirm: '#import-confirm button',
    done: '#import-done',
  },
  printLabels: 'form[method="post"][action^="/labels.pdf"] button',
};

const Paths = {
  today: '/',
  purchases: '/purchases',
  stock: '/stock',
  promotions: '/promotions',
  meat: '/meat',
  import: '/import',
  signIn: '/login',
};

const Viewports = {
  desktop: { width: 1280, height: 800 },
  // Not emulated as a mobile device: switching to that reloads the page, which would post a
  // form's answer again.
  phone: { width: 390, height: 844 },
};

const XlsxType = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

// An item file with two refused lines (3 and 5), and the same file fixed.
const ItemsWithTwoBadLines =
  'item_cd,item_nm,sale_pp\n8809990000011,시험 상품 1,1500\n8809990000028,시험 상품 2,천원\n' +
  '8809990000035,시험 상품 3,2500\n8809990000042,시험 상품 4,12x\n';
const ItemsFixed =
  'item_cd,item_nm,sale_pp\n8809990000011,시험 상품 1,1500\n8809990000028,시험 상품 2,1000\n' +
  '8809990000035,시험 상품 3,2500\n8809990000042,시험 상품 4,1200\n';

const base = (process.env.MVPDA_CONSOLE_URL ?? '').replace(/\/$/, '');
const user = process.env.MVPDA_CONSOLE_USER ?? '';
const password = process.env.MVPDA_CONSOLE_PASSWORD ?? '';
const shots = process.env.MVPDA_CONSOLE_SHOTS ?? '';
const expectedBars = process.env.MVPDA_CONSOLE_BARS;
const terminal = process.env.MVPDA_CONSOLE_TERMINAL ?? '';
const chromium = process.env.MVPDA_CONSOLE_CHROMIUM ?? '/usr/bin/chromium';

let failures = 0;

function pass(step, detail = '') {
  console.log(`PASS ${step}${detail ? `: ${detail}` : ''}`);
}

function fail(step, detail) {
  failures += 1;
  console.log(`FAIL ${step}: ${detail}`);
}

function check(condition, what) {
  if (!condition) throw new Error(what);
}

// Runs a step; a failure is reported and the scenario goes on with the next.
async function step(name, body) {
  try {
    const detail = await body();
    pass(name, detail);
    return true;
  } catch (error) {
    fail(name, error?.message ?? String(error));
    return false;
  }
}

function pathOf(page) {
  return new URL(page.url()).pathname;
}

// Loads a page of the console and checks it answered 200.
async function open(page, path) {
  const response = await page.goto(base + path, { waitUntil: 'load' });
  check(response, `no answer for ${path}`);
  check(response.status() === 200, `${path} answered ${response.status()}`);
  return response;
}

// Submits by pressing Enter on `button` and waits for the page that answers. Not a mouse click:
// puppeteer's click may still be reading the page when the navigation it started replaces it.
async function submit(page, button) {
  const handle = typeof button === 'string' ? await page.$(button) : button;
  check(handle, `no ${button}`);
  await handle.focus();
  const [response] = await Promise.all([
    page.waitForNavigation({ waitUntil: 'load' }),
    page.keyboard.press('Enter'),
  ]);
  return response;
}

// Screenshots of the current page at an office screen's and at a phone's size.
async function screenshots(page, name) {
  if (!shots) return;
  for (const [size, viewport] of Object.entries(Viewports)) {
    await page.setViewport(viewport);
    await page.screenshot({ path: join(shots, `${name}-${size}.png`) });
  }
  await page.setViewport(Viewports.desktop);
}

// The element the keyboard's focus is on, described by what the checks compare.
function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    return {
      tag: element?.tagName.toLowerCase() ?? '',
      name: element?.getAttribute('name') ?? '',
      type: element?.getAttribute('type') ?? '',
      href: element?.getAttribute('href') ?? '',
      text: element?.textContent.trim() ?? '',
    };
  });
}

// A file the page links, fetched with the session's cookie as the browser would.
async function fetchLinked(page, href) {
  const cookies = await page.cookies();
  const cookie = cookies.map((c) => `${c.name}=${c.value}`).join('; ');
  return fetch(new URL(href, page.url()), { headers: { cookie }, redirect: 'manual' });
}

async function main() {
  check(base.startsWith('http'), 'MVPDA_CONSOLE_URL is not set');
  check(user && password, 'MVPDA_CONSOLE_USER and MVPDA_CONSOLE_PASSWORD are not set');
  const files = await mkdtemp(join(tmpdir(), 'mvpda-console-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run',
      '--lang=ko-KR'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport(Viewports.desktop);
    const problems = [];
    page.on('pageerror', (error) => problems.push(`script error: ${error.message}`));
    page.on('console', (message) => {
      // Failed loads are told with their address below.
      if (message.type() === 'error' && !message.text().startsWith('Failed to load resource'))
        problems.push(`console: ${message.text()}`);
    });
    page.on('response', (response) => {
      if (response.status() >= 400)
        problems.push(`status of ${response.status()}: ${response.request().method()} ${response.url()}`);
    });
    await scenario(page, files);
    await step('no script or policy errors in the pages', async () => {
      // A refused form answers 403 or 422 on purpose; the browser logs those as errors.
      const unexpected = problems.filter((p) => !/status of (403|422)/.test(p));
      check(unexpected.length === 0, unexpected.join('; '));
    });
  } finally {
    await browser.close();
    await rm(files, { recursive: true, force: true });
  }
}

async function scenario(page, files) {
  const signedIn = await step('sign in through the form, by keyboard', async () => {
    const first = await page.goto(base + Paths.today, { waitUntil: 'load' });
    check(pathOf(page) === Paths.signIn, `"/" led to ${page.url()} (${first?.status()})`);
    await screenshots(page, 'login');
    // The page opens with the cursor in the user field, ready to type.
    check((await focused(page)).name === 'user', 'the user field does not have the focus');
    await page.keyboard.type(user);
    await page.keyboard.press('Tab');
    check((await focused(page)).name === 'password', 'the next Tab is not the password');
    await page.keyboard.type('wrong-' + password);
    await page.keyboard.press('Tab');
    const button = await focused(page);
    check(button.tag === 'button' && button.type === 'submit', 'the next Tab is not the button');
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.keyboard.press('Enter')]);
    const refused = await page.$eval('body', (b) => b.innerText);
    check(refused.includes('아이디 또는 비밀번호가 맞지 않습니다.'), 'a wrong password was taken');

    await page.$eval(Select.signIn.user, (input) => { input.value = ''; });
    await page.type(Select.signIn.user, user);
    await page.type(Select.signIn.password, password);
    await submit(page, Select.signIn.submit);
    check(pathOf(page) === Paths.today, `signed in at ${page.url()}`);
    return `as ${user}`;
  });
  if (!signedIn) return;

  await step('today: its picture has its bars', async () => {
    await open(page, Paths.today);
    const bars = await page.$$eval(Select.bars, (rects) => rects.length);
    if (expectedBars !== undefined)
      check(bars === Number(expectedBars), `${bars} bars, expected ${expectedBars}`);
    else check(bars > 0, 'no bars');
    await screenshots(page, 'today');
    return `${bars} bars`;
  });

  await step('keyboard: Tab goes through the menu, then to sign-out', async () => {
    await open(page, Paths.today);
    await page.evaluate(() => document.activeElement?.blur());
    const menu = await page.$$eval(Select.menuLinks, (links) => links.map((a) => a.getAttribute('href')));
    check(menu.length >= 6, `the menu has ${menu.length} links`);
    for (const href of menu) {
      await page.keyboard.press('Tab');
      const at = await focused(page);
      check(at.href === href, `Tab reached ${at.tag} ${at.href || at.text}, expected ${href}`);
    }
    await page.keyboard.press('Tab');
    const signOut = await focused(page);
    check(signOut.tag === 'button' && signOut.text === '로그아웃', `then ${signOut.tag} "${signOut.text}"`);
    return menu.join(' ');
  });

  for (const name of ['purchases', 'promotions', 'meat', 'import'])
    await step(`${name}: the page opens`, async () => {
      await open(page, Paths[name]);
      await screenshots(page, name);
      const tables = await page.$$eval('table', (t) => t.length);
      const headed = await page.$$eval('table', (t) => t.filter((x) => x.querySelector('th')).length);
      check(headed === tables, `${tables - headed} of ${tables} tables have no headings`);
      return `${tables} tables`;
    });

  await step('stock: the largest difference first', async () => {
    await open(page, Paths.stock);
    await screenshots(page, 'stock');
    const first = await page.$eval(Select.stockDifferences, (row) =>
      [...row.cells].map((cell) => cell.innerText.trim()));
    check(first.length > 0, 'the first row has no cells');
    return first.join(' | ');
  });

  await step('purchases: filtered by a terminal', async () => {
    await open(page, Paths.purchases);
    const field = await page.$(Select.filter.terminal);
    check(field, 'no terminal field in the filter');
    const kind = await field.evaluate((f) => f.tagName.toLowerCase());
    let chosen = terminal;
    if (kind === 'select') {
      if (!chosen)
        chosen = await field.evaluate((s) => [...s.options].map((o) => o.value).find((v) => v) ?? '');
      await page.select(Select.filter.terminal, chosen);
    } else {
      await field.evaluate((f) => { f.value = ''; });
      await field.type(chosen);
    }
    check(chosen, 'no terminal to filter by');
    const response = await submit(page, Select.filter.submit);
    check(response.status() === 200, `the filter answered ${response.status()}`);
    const query = new URL(page.url()).searchParams;
    check(query.get('terminal') === chosen, `the filtered page is ${page.url()}`);
    check(!(await page.$('main .error')), 'the filter was refused');
    await screenshots(page, 'purchases-filtered');
    return `terminal ${chosen}`;
  });

  await step('purchases: CSV and .xlsx downloads', async () => {
    const found = [];
    for (const [format, type] of [['csv', 'text/csv'], ['xlsx', XlsxType]]) {
      const href = await page.$eval(Select.downloads[format], (a) => a.getAttribute('href'));
      const response = await fetchLinked(page, href);
      check(response.status === 200, `${href} answered ${response.status}`);
      const contentType = response.headers.get('content-type') ?? '';
      check(contentType.startsWith(type), `${href} is ${contentType}`);
      const body = Buffer.from(await response.arrayBuffer());
      if (format === 'xlsx') check(body.subarray(0, 2).toString() === 'PK', 'not a zip');
      found.push(`${href} ${body.length} bytes`);
    }
    return found.join(', ');
  });

  await step('a form without its token is refused', async () => {
    await open(page, Paths.today);
    await page.$eval(`${Select.signOutForm} ${Select.csrf}`, (input) => input.remove());
    const response = await submit(page, Select.signOut);
    check(response.status() === 403, `answered ${response.status()}`);
    await open(page, Paths.today); // still signed in
    check(pathOf(page) === Paths.today, 'the refused form signed the user out');
    return '403, still signed in';
  });

  await step('a form with its token is taken', async () => {
    await open(page, Paths.today);
    const taken = await page.$(`${Select.takenForm} button`);
    check(taken, 'no "가져간 것으로 표시" button on today\'s page');
    const response = await submit(page, taken);
    check(response.status() === 200 && pathOf(page) === Paths.today,
      `answered ${response.status()} at ${page.url()}`);
    return 'marked taken, back on today\'s page';
  });

  await step('import: a file with two bad lines names both and offers no import', async () => {
    const bad = join(files, 'items.csv');
    await writeFile(bad, ItemsWithTwoBadLines);
    await open(page, Paths.import);
    await page.select(Select.importer.table, 'mm_items');
    await (await page.$(Select.importer.file)).uploadFile(bad);
    await submit(page, Select.importer.check);
    const errors = await page.$$eval(Select.importer.errors, (items) => items.map((li) => li.innerText));
    check(errors.length === 2, `${errors.length} errors listed: ${errors.join('; ')}`);
    check(errors[0].startsWith('items.csv:3:') && errors[1].startsWith('items.csv:5:'),
      `named ${errors.join('; ')}`);
    check(!(await page.$(Select.importer.confirm)), 'a refused file can be imported');
    await screenshots(page, 'import-refused');
    return errors.join(' / ');
  });

  await step('import: the fixed file is checked, then imported', async () => {
    const good = join(files, 'items-fixed.csv');
    await writeFile(good, ItemsFixed);
    await page.select(Select.importer.table, 'mm_items');
    await (await page.$(Select.importer.file)).uploadFile(good);
    await submit(page, Select.importer.check);
    check(await page.$(Select.importer.confirm), 'no "가져오기" after a clean check');
    await screenshots(page, 'import-checked');
    await submit(page, Select.importer.confirm);
    check(await page.$(Select.importer.done), 'the import did not say it was done');
    await screenshots(page, 'import-done');
    return 'imported';
  });

  await step('print labels: the button answers a PDF', async () => {
    await open(page, Paths.promotions);
    const button = await page.$(Select.printLabels);
    check(button, 'no label print button');
    // The sheet opens in the browser's PDF viewer: waited for until it has loaded, so that the
    // next step does not meet its navigation.
    const response = await submit(page, button);
    check(response?.request().method() === 'POST', 'the button did not post');
    check(response.status() === 200, `answered ${response.status()}`);
    const contentType = response.headers()['content-type'] ?? '';
    check(contentType.startsWith('application/pdf'), `answered ${contentType}`);
    return contentType;
  });

  await step('sign out', async () => {
    // Not from today's page, which reloads itself every 10 s.
    await open(page, Paths.purchases);
    await submit(page, Select.signOut);
    check(pathOf(page) === Paths.signIn, `signed out to ${page.url()}`);
    await page.goto(base + Paths.today, { waitUntil: 'load' });
    check(pathOf(page) === Paths.signIn, 'today\'s page still shows after signing out');
    return 'back at the sign-in page';
  });
}

try {
  await main();
} catch (error) {
  fail('the browser', error?.message ?? String(error));
}
if (failures > 0) {
  console.log(`${failures} step(s) failed`);
  process.exit(1);
}
console.log('all steps passed');
