// The bookmarklet's code. The page turns it into a javascript: link with the
// service's address in place of the marker. Run on any page, it posts that
// page's HTML to the service and shows the summary in an overlay (in its own
// shadow root, so the page's styles do not reach it). Escape closes it.
// Only whole-line comments are allowed here: the page strips them.
(function () {
  var SERVICE = '__QUILLET_ORIGIN__';
  var ID = 'quillet-summary-overlay';
  var old = document.getElementById(ID);
  if (old) old.remove();
  var zh = /^zh/i.test(navigator.language || '');
  var T = zh
    ? { title: 'Quillet 摘要', close: '关闭', working: '正在生成摘要……', keywords: '关键词', abstract: '摘要',
        noTitle: '（无标题）', none: '（无）', unreachable: '无法连接 Quillet 服务：', failed: '出错了：' }
    : { title: 'Quillet summary', close: 'Close', working: 'Summarizing…', keywords: 'Keywords', abstract: 'Abstract',
        noTitle: '(no title)', none: '(none)', unreachable: 'Cannot reach the Quillet service at ', failed: 'Failed: ' };
  var html = '<!DOCTYPE html>\n' + document.documentElement.outerHTML;

  var host = document.createElement('div');
  host.id = ID;
  host.style.cssText = 'all:initial;position:fixed;top:0;left:0;right:0;bottom:0;z-index:2147483647;';
  var root = host.attachShadow({ mode: 'open' });
  var css = ':host{all:initial}' +
    '.back{position:fixed;inset:0;background:rgba(20,24,28,.45);display:flex;align-items:flex-start;justify-content:center;' +
    'font:15px/1.6 system-ui,"Noto Sans CJK SC","PingFang SC","Microsoft YaHei",sans-serif;color:#1f2328}' +
    '.box{background:#fff;margin-top:6vh;width:min(720px,92vw);max-height:82vh;overflow:auto;border-radius:10px;' +
    'box-shadow:0 12px 40px rgba(0,0,0,.3);padding:18px 22px}' +
    '.head{display:flex;justify-content:space-between;align-items:center;gap:12px}' +
    '.brand{color:#1f6f5c;font-weight:700;font-size:13px;letter-spacing:.04em}' +
    'h2{font-size:19px;margin:4px 0 10px}h3{font-size:13px;color:#5f6b76;margin:14px 0 6px}' +
    'button{font:inherit;border:1px solid #d6dbe0;background:#fff;border-radius:6px;padding:2px 10px;cursor:pointer}' +
    'ul{list-style:none;padding:0;margin:0;display:flex;flex-wrap:wrap;gap:2px 14px;align-items:baseline}' +
    'li.k{color:#1f6f5c}ol{margin:0;padding-left:22px}.err{color:#b42318}';
  if (root.adoptedStyleSheets !== undefined && typeof CSSStyleSheet === 'function') {
    var sheet = new CSSStyleSheet();
    sheet.replaceSync(css);
    root.adoptedStyleSheets = [sheet];
  } else {
    var style = document.createElement('style');
    style.textContent = css;
    root.appendChild(style);
  }
  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }
  var back = el('div', 'back');
  var box = el('div', 'box');
  box.setAttribute('role', 'dialog');
  box.setAttribute('aria-modal', 'true');
  box.setAttribute('aria-label', T.title);
  var head = el('div', 'head');
  var closeButton = el('button', '', T.close + ' (Esc)');
  head.append(el('span', 'brand', T.title), closeButton);
  var body = el('div', 'body');
  body.append(el('p', '', T.working));
  box.append(head, body);
  back.append(box);
  root.append(back);
  document.documentElement.appendChild(host);

  function close() {
    host.remove();
    document.removeEventListener('keydown', onKey, true);
  }
  function onKey(e) {
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      close();
    }
  }
  document.addEventListener('keydown', onKey, true);
  closeButton.addEventListener('click', close);
  back.addEventListener('click', function (e) { if (e.target === back) close(); });
  closeButton.focus();

  function show(data) {
    body.replaceChildren();
    body.append(el('h2', '', data.title ? data.title.trim() : T.noTitle));
    body.append(el('h3', '', T.keywords));
    var list = el('ul', 'keywords');
    var max = 0, min = Infinity;
    data.keywords.forEach(function (k) { max = Math.max(max, k.weight); min = Math.min(min, k.weight); });
    data.keywords.forEach(function (k) {
      var li = el('li', 'k', k.word);
      var share = max > min ? (k.weight - min) / (max - min) : 1;
      li.style.fontSize = (14 + 12 * share).toFixed(1) + 'px';
      li.title = k.weight.toFixed(3);
      list.append(li);
    });
    if (!data.keywords.length) list.append(el('li', '', T.none));
    body.append(list);
    body.append(el('h3', '', T.abstract));
    var ol = el('ol', 'abstract');
    data.sentences.forEach(function (s) { ol.append(el('li', '', s)); });
    if (!data.sentences.length) ol.append(el('li', '', T.none));
    body.append(ol);
  }
  function fail(message) {
    body.replaceChildren(el('p', 'err', message));
  }

  fetch(SERVICE + '/api/summarize', {
    method: 'POST',
    mode: 'cors',
    credentials: 'omit',
    headers: { 'Content-Type': 'text/html; charset=utf-8' },
    body: html
  }).then(function (r) {
    return r.json().then(function (data) {
      if (!r.ok) throw new Error(data.error || String(r.status));
      show(data);
    });
  }, function () {
    fail(T.unreachable + SERVICE);
  }).catch(function (e) {
    fail(T.failed + e.message);
  });
})();
