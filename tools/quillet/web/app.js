// The summary page: sends a pasted text or a dropped file to the service and
// shows the title, weighted keywords, abstract and the full text with the
// abstract's sentences marked. Text from documents is only ever inserted as
// text nodes, never as markup.
'use strict';

const MESSAGES = {
  zh: {
    tagline: '关键词与摘要',
    pasteLabel: '粘贴文本或网页 HTML',
    pastePlaceholder: '在这里粘贴中文或英文文本……',
    dropHint: '或把文件拖到这里（HTML 或文本，GBK 或 UTF-8）',
    chooseFile: '选择文件',
    typeLabel: '类型',
    typeAuto: '自动',
    typeText: '文本',
    summarize: '生成摘要',
    clear: '清除',
    titleHeading: '标题',
    keywordsHeading: '关键词',
    abstractHeading: '摘要',
    fullTextHeading: '全文（摘要句已标出）',
    bookmarkletHeading: '书签工具',
    bookmarkletHelp: '把下面的链接拖到浏览器的书签栏。在任何网页上点击它，就会把该网页的 HTML 发给本机的 Quillet 服务，并在网页上显示摘要；按 Esc 关闭。',
    bookmarkletLink: 'Quillet 摘要',
    bookmarkletDrag: '请把这个链接拖到书签栏，然后在别的网页上点击它。',
    working: '正在生成摘要……',
    done: '完成：{n} 个关键词，{s} 个摘要句。',
    empty: '请先粘贴文本或选择文件。',
    noTitle: '（无标题）',
    noAbstract: '（无摘要）',
    encoding: '按 {e} 读取，作为{t}处理。',
    typeNameHtml: ' HTML ',
    typeNameText: '文本',
    failed: '出错了：{m}',
    unreachable: '无法连接本机的 Quillet 服务。',
    fileChosen: '文件：{f}',
    langButton: 'English',
  },
  en: {
    tagline: 'keywords and abstract',
    pasteLabel: 'Paste a text or a page\'s HTML',
    pastePlaceholder: 'Paste a Chinese or English text here…',
    dropHint: 'or drop a file here (HTML or text, GBK or UTF-8)',
    chooseFile: 'choose a file',
    typeLabel: 'Type',
    typeAuto: 'automatic',
    typeText: 'text',
    summarize: 'Summarize',
    clear: 'Clear',
    titleHeading: 'Title',
    keywordsHeading: 'Keywords',
    abstractHeading: 'Abstract',
    fullTextHeading: 'Full text (abstract sentences marked)',
    bookmarkletHeading: 'Bookmarklet',
    bookmarkletHelp: 'Drag the link below to your bookmarks bar. Clicked on any page, it sends that page\'s HTML to the Quillet service on this machine and shows the summary over the page; Escape closes it.',
    bookmarkletLink: 'Quillet summary',
    bookmarkletDrag: 'Drag this link to the bookmarks bar, then click it on another page.',
    working: 'Summarizing…',
    done: 'Done: {n} keywords, {s} abstract sentences.',
    empty: 'Paste a text or choose a file first.',
    noTitle: '(no title)',
    noAbstract: '(no abstract)',
    encoding: 'Read as {e}, treated as {t}.',
    typeNameHtml: 'HTML',
    typeNameText: 'text',
    failed: 'Failed: {m}',
    unreachable: 'Cannot reach the Quillet service on this machine.',
    fileChosen: 'File: {f}',
    langButton: '中文',
  },
};

const $ = (id) => document.getElementById(id);
let lang = pickLanguage();
let file = null;  // {name, bytes: ArrayBuffer} when a file was chosen
let lastResult = null;

function pickLanguage() {
  try {
    const saved = localStorage.getItem('quillet-lang');
    if (saved === 'zh' || saved === 'en') return saved;
  } catch (e) { /* storage may be off */ }
  return /^zh/i.test(navigator.language || '') ? 'zh' : 'en';
}

function t(key, values) {
  let s = MESSAGES[lang][key] || MESSAGES.en[key] || key;
  for (const [k, v] of Object.entries(values || {})) s = s.replace('{' + k + '}', String(v));
  return s;
}

function applyLanguage() {
  document.documentElement.lang = lang === 'zh' ? 'zh-CN' : 'en';
  for (const el of document.querySelectorAll('[data-i18n]')) el.textContent = t(el.dataset.i18n);
  for (const el of document.querySelectorAll('[data-i18n-placeholder]')) el.placeholder = t(el.dataset.i18nPlaceholder);
  $('lang-toggle').textContent = t('langButton');
  $('lang-toggle').lang = lang === 'zh' ? 'en' : 'zh-CN';
  if (file) $('file-name').textContent = t('fileChosen', { f: file.name });
  if (lastResult) render(lastResult.data, lastResult.fullText);
}

function setStatus(text, isError) {
  $('status').textContent = text;
  $('status').classList.toggle('error', !!isError);
}

function kindFromName(name) {
  return /\.(html?|xhtml|php|asp|jsp|cgi)$/i.test(name) ? 'html' : 'text';
}

function looksLikeHtml(text) {
  return /^\s*</.test(text);
}

// The request for the current input, and how to show its full text later.
function buildRequest() {
  const chosenType = $('doc-type').value;
  if (file) {
    const type = chosenType || kindFromName(file.name);
    return { body: file.bytes, type, contentType: type === 'html' ? 'text/html' : 'text/plain', fromFile: true };
  }
  const text = $('source').value;
  if (!text.trim()) return null;
  const type = chosenType || (looksLikeHtml(text) ? 'html' : 'text');
  return {
    body: text, type, text,
    contentType: (type === 'html' ? 'text/html' : 'text/plain') + '; charset=utf-8',
  };
}

async function summarize() {
  const request = buildRequest();
  if (!request) {
    setStatus(t('empty'), true);
    return;
  }
  const button = $('summarize');
  button.disabled = true;
  setStatus(t('working'));
  try {
    const response = await fetch('/api/summarize?type=' + request.type, {
      method: 'POST',
      headers: { 'Content-Type': request.contentType },
      body: request.body,
    });
    const data = await response.json();
    if (!response.ok) throw new Error(data.error || response.statusText);
    let raw = request.text;
    if (request.fromFile) raw = decodeBytes(request.body, data.encoding);
    const fullText = request.type === 'html' ? textOfHtml(raw) : raw;
    lastResult = { data, fullText };
    render(data, fullText);
    setStatus(t('done', { n: data.keywords.length, s: data.sentences.length }));
  } catch (e) {
    setStatus(t('failed', { m: e instanceof TypeError ? t('unreachable') : e.message }), true);
  } finally {
    button.disabled = false;
  }
}

function decodeBytes(bytes, encoding) {
  const name = String(encoding || 'utf-8').toLowerCase();
  try {
    return new TextDecoder(name).decode(bytes);
  } catch (e) {
    return new TextDecoder('utf-8').decode(bytes);
  }
}

// The readable text of an HTML page, one line per block. DOMParser runs no
// scripts and loads nothing.
function textOfHtml(html) {
  const doc = new DOMParser().parseFromString(html, 'text/html');
  for (const el of doc.querySelectorAll('script, style, noscript, template, head > *:not(title)')) el.remove();
  const blocks = /^(ADDRESS|ARTICLE|ASIDE|BLOCKQUOTE|BR|DD|DIV|DL|DT|FIGCAPTION|FIGURE|FOOTER|FORM|H[1-6]|HEADER|HR|LI|MAIN|NAV|OL|P|PRE|SECTION|TABLE|TR|TITLE|UL)$/;
  const parts = [];
  (function walk(node) {
    for (const child of node.childNodes) {
      if (child.nodeType === Node.TEXT_NODE) {
        parts.push(child.nodeValue.replace(/[ \t\r\n]+/g, ' '));
      } else if (child.nodeType === Node.ELEMENT_NODE) {
        const block = blocks.test(child.tagName);
        if (block) parts.push('\n');
        walk(child);
        if (block) parts.push('\n');
      }
    }
  })(doc.documentElement);
  return parts.join('').replace(/ *\n[ \n]*/g, '\n\n').trim();
}

function render(data, fullText) {
  $('result').hidden = false;
  const title = $('doc-title');
  title.textContent = data.title ? data.title.trim() : t('noTitle');
  title.classList.toggle('none', !data.title);

  const list = $('keywords');
  list.replaceChildren();
  const weights = data.keywords.map((k) => k.weight);
  const max = Math.max(...weights);
  const min = Math.min(...weights);
  for (const k of data.keywords) {
    const li = document.createElement('li');
    const share = max > min ? (k.weight - min) / (max - min) : 1;
    li.style.fontSize = (0.95 + 1.45 * share).toFixed(2) + 'rem';
    li.style.fontWeight = share > 0.5 ? '600' : '400';
    li.title = k.weight.toFixed(3);
    li.dataset.weight = String(k.weight);
    const word = document.createElement('span');
    word.className = 'word';
    word.textContent = k.word;
    const weight = document.createElement('span');
    weight.className = 'weight';
    weight.textContent = k.weight.toFixed(3);
    li.append(word, weight);
    list.append(li);
  }

  const abstract = $('abstract');
  abstract.replaceChildren();
  for (const s of data.sentences) {
    const li = document.createElement('li');
    li.textContent = s;
    abstract.append(li);
  }
  if (!data.sentences.length) {
    const li = document.createElement('li');
    li.textContent = t('noAbstract');
    abstract.append(li);
  }
  $('encoding-note').textContent = t('encoding', {
    e: data.encoding.toUpperCase(),
    t: data.type === 'html' ? t('typeNameHtml') : t('typeNameText'),
  });
  showMarked($('full-text'), fullText || '', data.sentences);
}

// Marks each sentence in the text. The engine's sentences may differ from
// the text in blanks and ASCII letter case, so both are compared without
// blanks and in lower case, and each match is mapped back to the text.
function showMarked(container, text, sentences) {
  const folded = [];
  const origin = [];
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (/\s|\u3000/.test(c)) continue;
    folded.push(c.toLowerCase());
    origin.push(i);
  }
  const haystack = folded.join('');
  const ranges = [];
  for (const s of sentences) {
    let needle = s.replace(/[\s\u3000]+/g, '').toLowerCase();
    let at = haystack.indexOf(needle);
    if (at < 0) {
      // A heading or a line without an end mark gets one in the abstract.
      needle = needle.replace(/[。！？；.!?;…]+$/u, '');
      at = needle ? haystack.indexOf(needle) : -1;
    }
    if (at < 0 || !needle) continue;
    ranges.push([origin[at], origin[at + needle.length - 1] + 1]);
  }
  ranges.sort((a, b) => a[0] - b[0]);
  container.replaceChildren();
  let pos = 0;
  for (const [start, end] of ranges) {
    if (start < pos) continue;  // overlaps the previous mark
    container.append(document.createTextNode(text.slice(pos, start)));
    const mark = document.createElement('mark');
    mark.textContent = text.slice(start, end);
    container.append(mark);
    pos = end;
  }
  container.append(document.createTextNode(text.slice(pos)));
}

function useFile(chosen) {
  if (!chosen) return;
  chosen.arrayBuffer().then((bytes) => {
    file = { name: chosen.name, bytes };
    $('file-name').textContent = t('fileChosen', { f: chosen.name });
    summarize();
  });
}

function clearAll() {
  file = null;
  lastResult = null;
  $('source').value = '';
  $('file-input').value = '';
  $('file-name').textContent = '';
  $('result').hidden = true;
  setStatus('');
}

async function setUpBookmarklet() {
  const link = $('bookmarklet');
  link.addEventListener('click', (e) => {
    e.preventDefault();
    setStatus(t('bookmarkletDrag'));
  });
  try {
    const source = await (await fetch('/bookmarklet.js')).text();
    const code = source.replace(/^\s*\/\/.*$/gm, '').replace('__QUILLET_ORIGIN__', location.origin);
    link.href = 'javascript:' + encodeURIComponent(code.replace(/\s*\n\s*/g, '\n'));
  } catch (e) { /* the page still works without it */ }
}

function setUp() {
  applyLanguage();
  $('lang-toggle').addEventListener('click', () => {
    lang = lang === 'zh' ? 'en' : 'zh';
    try { localStorage.setItem('quillet-lang', lang); } catch (e) { /* ignore */ }
    applyLanguage();
  });
  $('summarize').addEventListener('click', summarize);
  $('clear').addEventListener('click', clearAll);
  $('source').addEventListener('input', () => {
    if (file) {
      file = null;
      $('file-name').textContent = '';
    }
  });
  $('source').addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) summarize();
  });
  $('file-input').addEventListener('change', (e) => useFile(e.target.files[0]));
  const zone = $('drop-zone');
  for (const name of ['dragenter', 'dragover']) {
    zone.addEventListener(name, (e) => { e.preventDefault(); zone.classList.add('over'); });
  }
  zone.addEventListener('dragleave', () => zone.classList.remove('over'));
  zone.addEventListener('drop', (e) => {
    e.preventDefault();
    zone.classList.remove('over');
    useFile(e.dataTransfer.files[0]);
  });
  setUpBookmarklet();
}

setUp();
