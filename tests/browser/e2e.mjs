// End-to-end test of the summary page and the bookmarklet in headless
// Chromium. Usage: node e2e.mjs QUILLET_PROGRAM ARTIFACT_DIR
// Exits 77 (skipped) when Chromium or the npm packages are missing.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';

const SKIP = 77;
const CHROMIUM = process.env.QUILLET_CHROMIUM || '/usr/bin/chromium';
const here = dirname(fileURLToPath(import.meta.url));
const samples = resolve(here, '../../samples');
const [program, artifactArg] = process.argv.slice(2);
if (!program) {
  console.error('usage: node e2e.mjs QUILLET_PROGRAM [ARTIFACT_DIR]');
  process.exit(2);
}
const artifacts = resolve(artifactArg || join(tmpdir(), 'quillet-browser-artifacts'));

if (!existsSync(CHROMIUM)) {
  console.log(`SKIP: no Chromium at ${CHROMIUM}`);
  process.exit(SKIP);
}
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch (e) {
  console.log('SKIP: playwright-core is not installed (run npm ci in tests/browser)');
  process.exit(SKIP);
}

// Starts `quillet serve` on a free port. RETURNS: {child, url}.
function startService() {
  return new Promise((resolveStart, rejectStart) => {
    const child = spawn(program, ['serve', '--port', '0', '--workers', '1'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    const timer = setTimeout(() => rejectStart(new Error('the service did not start: ' + out)), 60000);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/http:\/\/[^\s/]+\//);
      if (m) {
        clearTimeout(timer);
        resolveStart({ child, url: m[0] });
      }
    });
    child.on('exit', (code) => rejectStart(new Error('the service exited with ' + code)));
  });
}

// A page on another origin for the bookmarklet: a GBK page that declares
// its charset, as many older Chinese pages do.
function startTestSite() {
  const page = readFileSync(join(samples, 'water.htm'));
  const server = createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end(page);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

const results = [];
async function check(name, body) {
  try {
    await body();
    results.push(true);
    console.log(`ok - ${name}`);
  } catch (e) {
    results.push(false);
    console.log(`not ok - ${name}\n  ${String(e.stack || e).split('\n').join('\n  ')}`);
  }
}

mkdirSync(artifacts, { recursive: true });
const profile = mkdtempSync(join(tmpdir(), 'quillet-chromium-'));
const { child: service, url } = await startService();
const site = await startTestSite();
const siteUrl = `http://127.0.0.1:${site.address().port}/news.htm`;
const context = await chromium.launchPersistentContext(profile, {
  executablePath: CHROMIUM,
  headless: true,
  viewport: { width: 1100, height: 900 },
  locale: 'zh-CN',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

try {
  const page = await context.newPage();
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(e));

  await check('the page summarizes a pasted Chinese text', async () => {
    await page.goto(url);
    await page.locator('#source').fill(readFileSync(join(samples, 'tea.txt'), 'utf8'));
    await page.locator('#summarize').click();
    await page.locator('#keywords li').first().waitFor();
    const words = await page.locator('#keywords .word').allTextContents();
    assert.ok(words.includes('茶叶'), `keywords: ${words}`);
    // The first keyword weighs most, and is shown largest.
    const sizes = await page.locator('#keywords li').evaluateAll((els) => els.map((e) => parseFloat(e.style.fontSize)));
    assert.equal(Math.max(...sizes), sizes[0]);
    assert.ok(sizes[0] > sizes[sizes.length - 1]);
    const sentences = await page.locator('#abstract li').allTextContents();
    assert.ok(sentences.length > 0);
    // Every abstract sentence is marked in the full text.
    const marks = await page.locator('#full-text mark').allTextContents();
    assert.equal(marks.length, sentences.length, `marks: ${marks}`);
    await page.screenshot({ path: join(artifacts, 'page-pasted-text.png'), fullPage: true });
  });

  await check('the page reads a dropped GBK page by its declared charset, and switches language', async () => {
    // A drop event carrying the file, as a drag from the desktop gives.
    const bytes = [...readFileSync(join(samples, 'water.htm'))];
    const dataTransfer = await page.evaluateHandle((b) => {
      const dt = new DataTransfer();
      dt.items.add(new File([new Uint8Array(b)], 'water.htm', { type: 'text/html' }));
      return dt;
    }, bytes);
    await page.locator('#drop-zone').dispatchEvent('drop', { dataTransfer });
    await page.locator('#doc-title', { hasText: '城市节约用水的新办法' }).waitFor();
    assert.match(await page.locator('#encoding-note').textContent(), /GB2312|GBK/);
    assert.ok((await page.locator('#full-text').textContent()).includes('雨水'));
    await page.locator('#lang-toggle').click();
    assert.equal(await page.locator('#summarize').textContent(), 'Summarize');
    assert.equal(await page.locator('h2[data-i18n=keywordsHeading]').textContent(), 'Keywords');
    await page.locator('#lang-toggle').click();
    assert.equal(await page.locator('#summarize').textContent(), '生成摘要');
  });

  await check('the bookmarklet shows the summary of another page in an overlay, closed by Escape', async () => {
    const href = await page.locator('#bookmarklet').getAttribute('href');
    assert.ok(href.startsWith('javascript:'), href);
    const other = await context.newPage();
    other.on('pageerror', (e) => pageErrors.push(e));
    await other.goto(siteUrl);
    // What a click on the bookmark runs: the link's code, in the page.
    await other.evaluate(decodeURIComponent(href.slice('javascript:'.length)));
    const overlay = other.locator('#quillet-summary-overlay');
    await overlay.locator('ol.abstract li').first().waitFor();
    assert.equal(await overlay.locator('h2').textContent(), '城市节约用水的新办法');
    const keywords = await overlay.locator('li.k').allTextContents();
    assert.ok(keywords.includes('节约用水'), `keywords: ${keywords}`);
    await other.screenshot({ path: join(artifacts, 'bookmarklet-overlay.png') });
    await other.keyboard.press('Escape');
    await overlay.waitFor({ state: 'detached' });
  });

  await check('the page ran without script errors', async () => {
    assert.deepEqual(pageErrors.map(String), []);
  });
} finally {
  await context.close();
  site.close();
  service.kill('SIGTERM');
  rmSync(profile, { recursive: true, force: true });
}

console.log(`screenshots in ${artifacts}`);
process.exit(results.every(Boolean) ? 0 : 1);
