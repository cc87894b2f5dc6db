/*
 * Holds the style sheet and the script of the web page as two raw string constants, so quotes and
 * backslashes reach the browser unchanged. The style lays out elements by the classes and ids that
 * the script also looks up or creates, so a name changed in one must change in the other and in
 * the page's markup. After the first frame the script reads the disc data from the page's JSON
 * element, then keeps a sort order, a phrase and the list of matching discs. Typing, a changed
 * address or a heading click recomputes that list and redraws the table from its top, a chunk at a
 * time.
 */
#include "files/HtmlPageAssets.h"

namespace velm {

// The text ends at the first right parenthesis followed by css and a quote, so that sequence can't
// occur inside it. The dark scheme only redefines the variables, so a colour written directly in a
// rule stays the same in both schemes. The table has a fixed layout, and the four column widths
// add up to 100% in both sets: 26+32+16+26, and 24+27+23+26 on narrow screens. Media queries add
// no specificity, so the narrow and print blocks must stay after the rules they override. The
// details-content rule shows folded tracks in print even where no script has opened them.
const char* const kHtmlPageStyle = R"css(
:root{color-scheme:light dark;--bg:#fff;--fg:#1b1b1b;--muted:#5a5a5a;--line:#d3d3d3;
--head:#f0f0f0;--bar:#2f5d9e;--focus:#1a56c4}
@media (prefers-color-scheme:dark){:root{--bg:#121212;--fg:#e9e9e9;--muted:#a9a9a9;
--line:#3b3b3b;--head:#232323;--bar:#79a6ea;--focus:#8ab4ff}}
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0;padding:0 1rem 2rem;background:var(--bg);color:var(--fg);
font:1rem/1.4 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif}
header{position:sticky;top:0;z-index:1;background:var(--bg);padding:.5rem 0;
border-bottom:1px solid var(--line)}
h1{font-size:1.4rem;margin:.2rem 0;overflow-wrap:anywhere}
h2{font-size:1.15rem;margin:1.5rem 0 .5rem}
.total,.count{margin:0;color:var(--muted)}
form{display:flex;flex-wrap:wrap;align-items:center;gap:.3rem .75rem;margin-top:.4rem}
label{font-weight:600}
input{font:inherit;flex:1 1 12rem;min-width:0;max-width:32rem;padding:.3rem .5rem;
border:1px solid var(--muted);border-radius:4px;background:var(--bg);color:var(--fg)}
:focus-visible{outline:2px solid var(--focus);outline-offset:2px}
table{width:100%;border-collapse:collapse;table-layout:fixed}
#discs{margin-top:.5rem}
.c-artist{width:26%}.c-title{width:32%}.c-category{width:16%}.c-tracks{width:26%}
th,td{padding:.35rem .4rem;border-bottom:1px solid var(--line);text-align:left;
vertical-align:top;overflow-wrap:anywhere}
thead th{background:var(--head)}
th button{font:inherit;font-weight:700;color:inherit;background:none;border:0;padding:0;
margin:0;cursor:pointer;text-align:left;width:100%;overflow-wrap:anywhere}
summary{cursor:pointer;color:var(--muted)}
ol{margin:.3rem 0 0;padding-left:2.2em}
.none{color:var(--muted)}
.sr{position:absolute;width:1px;height:1px;margin:-1px;padding:0;overflow:hidden;
clip:rect(0 0 0 0);white-space:nowrap;border:0}
#more{font:inherit;margin:1rem 0;padding:.3rem .8rem}
.chart{max-width:40rem}
.chart th{font-weight:400;width:40%}
.chart td{width:60%}
.bar{display:inline-block;height:.8em;margin-right:.4em;background:var(--bar);
vertical-align:baseline;-webkit-print-color-adjust:exact;print-color-adjust:exact}
.bars{display:inline-block;width:calc(100% - 5em);margin-right:.4em}
@media (max-width:40rem){
body{padding:0 .5rem 1rem}
th,td{padding:.3rem .2rem;font-size:.9rem}
thead th{font-size:.75rem}
.c-artist{width:24%}.c-title{width:27%}.c-category{width:23%}.c-tracks{width:26%}
ol{padding-left:1.6em}
}
@media print{
body{background:#fff;color:#000;padding:0;font-size:10pt}
header{position:static;border:0;padding:0}
form,#more,.chart,noscript{display:none}
thead th{background:none}
th button{font-weight:700}
tr{break-inside:avoid}
summary{list-style:none;color:#000}
summary::-webkit-details-marker{display:none}
details::details-content{content-visibility:visible;display:block}
}
)css";

// Rows already in the table must be the first discs in file order, because load() takes their
// number as the count rendered. The array starts has one entry more than there are discs, so after
// a hit in disc d the search can jump to starts[d + 1] even for the last one, and each disc is
// found once. lastHits stays in file order, which the narrowing search relies on; the sort order
// is applied afterwards. sorted() is a stable counting sort: ranks 1,0,1 give discs 1,0,2
// ascending and 0,2,1 descending. sortBy() calls start() first because the ranks don't exist
// before load().
const char* const kHtmlPageScript = R"js(
(function () {
  'use strict';
  var CHUNK = 50;
  var q = document.getElementById('q');
  var tbody = document.getElementById('rows');
  var countText = document.getElementById('count');
  var more = document.getElementById('more');
  var heads = Array.prototype.slice.call(document.querySelectorAll('#discs th[data-col]'));
  var discs, ranks, upper, letters, pairs, aliases, text, starts, total;
  var fileOrder, order, shown, rendered = 0, phrase = '';
  var sortCol = -1, sortDir = 1, lastTyped = 0, started = false, opened = [];

  function number(n) { return n.toLocaleString('en-US'); }

  // The data of every disc, and every field of every disc on a line of its
  // own in one text, so that a phrase never matches across two fields.
  function load() {
    var data = JSON.parse(document.getElementById('data').textContent);
    discs = data.discs; ranks = data.ranks; upper = data.upper;
    letters = data.letters; pairs = data.pairs; aliases = data.aliases;
    total = discs.length;
    var parts = new Array(total), at = 0, i;
    starts = new Int32Array(total + 1);
    fileOrder = new Int32Array(total);
    for (i = 0; i < total; ++i) {
      parts[i] = discs[i].join('\n') + '\n';
      starts[i] = at;
      at += parts[i].length;
      fileOrder[i] = i;
    }
    starts[total] = at;
    text = parts.join('');
    order = fileOrder;
    shown = fileOrder;
    rendered = tbody.rows.length;
  }

  function discAt(place) {
    var lo = 0, hi = total - 1;
    while (lo < hi) {
      var mid = (lo + hi + 1) >> 1;
      if (starts[mid] <= place) lo = mid; else hi = mid - 1;
    }
    return lo;
  }

  function hex(c) { return '\\u' + ('000' + c.charCodeAt(0).toString(16)).slice(-4); }

  // The characters a phrase character matches: those that upper-case to
  // it, and for a plain letter its accented forms as well.
  function klass(c) {
    var set = letters[c];
    if (!set) return hex(c);
    var out = '[';
    for (var k = 0; k < set.length; ++k) out += hex(set[k]);
    return out + ']';
  }

  function pattern(p) {
    var chars = [], out = '', k;
    for (k = 0; k < p.length; ++k) {
      var c = aliases[p[k]] || p[k];
      chars.push(upper[c] || c);
    }
    for (k = 0; k < chars.length; ++k) {
      var two = k + 1 < chars.length ? pairs[chars[k] + chars[k + 1]] : undefined;
      if (two) {
        out += '(?:' + klass(chars[k]) + klass(chars[k + 1]) + '|[';
        for (var t = 0; t < two.length; ++t) out += hex(two[t]);
        out += '])';
        ++k;
      } else {
        out += klass(chars[k]);
      }
    }
    return out;
  }

  // True when a phrase's last character can begin a letter pair (A of
  // "AE"): a longer phrase may then match where this one does not.
  function pairMayStart(p) {
    var c = p[p.length - 1];
    c = aliases[c] || c;
    c = upper[c] || c;
    for (var key in pairs) if (key[0] === c) return true;
    return false;
  }

  // The discs the phrase matches, in the order shown. A phrase that goes on
  // from the last one looks only at the discs that one matched.
  var lastPhrase = '', lastHits = null;
  function matching(p) {
    if (!p) {
      lastPhrase = '';
      lastHits = null;
      return order;
    }
    var re = new RegExp(pattern(p), 'g'), hits = [], m, d, k;
    if (lastHits && p.length > lastPhrase.length &&
        p.slice(0, lastPhrase.length) === lastPhrase && !pairMayStart(lastPhrase)) {
      var was = lastHits;
      k = 0;
      while (k < was.length) {
        re.lastIndex = starts[was[k]];
        if ((m = re.exec(text)) === null) break;
        d = discAt(m.index);
        while (k < was.length && was[k] < d) ++k;
        if (k < was.length && was[k] === d) {
          hits.push(d);
          ++k;
        }
      }
    } else {
      while ((m = re.exec(text)) !== null) {
        d = discAt(m.index);
        hits.push(d);
        re.lastIndex = starts[d + 1];
      }
    }
    lastPhrase = p;
    lastHits = hits;
    if (order === fileOrder) return Int32Array.from(hits);
    var hit = new Uint8Array(total), out = new Int32Array(hits.length), at = 0;
    for (k = 0; k < hits.length; ++k) hit[hits[k]] = 1;
    for (k = 0; k < total && at < hits.length; ++k) if (hit[order[k]]) out[at++] = order[k];
    return out;
  }

  // File order for equal keys, either way.
  function sorted(col, dir) {
    var r = ranks[col], max = 0, i;
    for (i = 0; i < total; ++i) if (r[i] > max) max = r[i];
    var at = new Int32Array(max + 2), out = new Int32Array(total);
    for (i = 0; i < total; ++i) ++at[(dir > 0 ? r[i] : max - r[i]) + 1];
    for (i = 1; i < at.length; ++i) at[i] += at[i - 1];
    for (i = 0; i < total; ++i) out[at[dir > 0 ? r[i] : max - r[i]]++] = i;
    return out;
  }

  function cell(tr, s) {
    var td = document.createElement('td');
    td.textContent = s;
    tr.appendChild(td);
  }

  function row(i) {
    var d = discs[i], tr = document.createElement('tr'), n = 0, k;
    cell(tr, d[0] && d[1] ? d[0] + ' ' + d[1] : d[0] + d[1]);
    cell(tr, d[2]);
    cell(tr, d[3]);
    var td = document.createElement('td');
    for (k = 4; k < d.length; ++k) if (d[k]) ++n;
    if (n === 0) {
      td.className = 'none';
      td.textContent = 'no tracks';
    } else {
      var details = document.createElement('details');
      var summary = document.createElement('summary');
      var list = document.createElement('ol');
      summary.textContent = n + (n === 1 ? ' track' : ' tracks');
      for (k = 4; k < d.length; ++k) {
        if (!d[k]) continue;
        var li = document.createElement('li');
        li.value = k - 3;
        li.textContent = d[k];
        list.appendChild(li);
      }
      details.appendChild(summary);
      details.appendChild(list);
      td.appendChild(details);
    }
    tr.appendChild(td);
    return tr;
  }

  function renderMore(count) {
    var end = Math.min(shown.length, rendered + count), rows = document.createDocumentFragment();
    for (; rendered < end; ++rendered) rows.appendChild(row(shown[rendered]));
    tbody.appendChild(rows);
    more.hidden = rendered >= shown.length;
  }

  function show() {
    shown = matching(phrase);
    tbody.textContent = '';
    rendered = 0;
    renderMore(CHUNK);
    countText.textContent = number(shown.length) + ' of ' + number(total) +
        (total === 1 ? ' disc' : ' discs') + ' shown';
  }

  function clean(p) {
    return p.normalize('NFC').replace(/[\u0000-\u001f\u007f]/g, '').replace(/^ +| +$/g, '');
  }

  function phraseInAddress() {
    var h = location.hash;
    if (h.slice(0, 3) !== '#q=') return '';
    var raw = h.slice(3).replace(/\+/g, ' ');
    try { return decodeURIComponent(raw); } catch (e) { return raw; }
  }

  // Typing keeps the phrase in the address: a pause of a second or more
  // starts a new step for Back, quicker keys change the current one.
  function typed() {
    var p = clean(q.value);
    if (p === phrase) return;
    var url = location.href.split('#')[0] + (p ? '#q=' + encodeURIComponent(p) : '');
    var now = Date.now();
    if (now - lastTyped < 1000) history.replaceState(null, '', url);
    else history.pushState(null, '', url);
    lastTyped = now;
    phrase = p;
    show();
  }

  function followAddress() {
    var p = clean(phraseInAddress());
    lastTyped = 0;
    if (clean(q.value) !== p) q.value = p;
    if (p === phrase) return;
    phrase = p;
    show();
  }

  // The direction is shown as an arrow after the heading's name; a screen
  // reader has it from aria-sort.
  function markHeads() {
    heads.forEach(function (th) {
      var col = +th.getAttribute('data-col'), button = th.querySelector('button');
      var name = button.getAttribute('data-name') || button.textContent;
      button.setAttribute('data-name', name);
      button.textContent = name;
      if (col === sortCol) {
        th.setAttribute('aria-sort', sortDir > 0 ? 'ascending' : 'descending');
        var arrow = document.createElement('span');
        arrow.setAttribute('aria-hidden', 'true');
        arrow.textContent = sortDir > 0 ? ' \u25b2' : ' \u25bc';
        button.appendChild(arrow);
      } else {
        th.removeAttribute('aria-sort');
      }
    });
  }

  function sortBy(col) {
    start();
    if (col === sortCol) sortDir = -sortDir; else { sortCol = col; sortDir = 1; }
    order = sorted(sortCol, sortDir);
    markHeads();
    show();
  }

  function start() {
    if (started) return;
    started = true;
    load();
    q.addEventListener('input', typed);
    window.addEventListener('popstate', followAddress);
    window.addEventListener('hashchange', followAddress);
    more.addEventListener('click', function () { renderMore(CHUNK); });
    if ('IntersectionObserver' in window) {
      new IntersectionObserver(function (seen) {
        if (!seen[0].isIntersecting) return;
        renderMore(CHUNK);
      }, {rootMargin: '0px 0px 800px 0px'}).observe(more);
    }
    // A phrase in the address, else what was typed before the data was read.
    var p = phraseInAddress();
    more.hidden = rendered >= shown.length;
    if (p) {
      q.value = p;
      phrase = clean(p);
      if (phrase) show();
    } else {
      typed();
    }
    document.documentElement.setAttribute('data-ready', '');
  }

  heads.forEach(function (th) {
    th.querySelector('button').addEventListener('click', function () {
      sortBy(+th.getAttribute('data-col'));
    });
  });
  document.getElementById('find').addEventListener('submit', function (e) { e.preventDefault(); });
  document.addEventListener('keydown', function (e) {
    if (e.key !== '/' || e.ctrlKey || e.metaKey || e.altKey) return;
    var t = e.target;
    if (t && (t.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(t.tagName))) return;
    e.preventDefault();
    q.focus();
    q.select();
  });
  window.addEventListener('beforeprint', function () {
    start();
    renderMore(shown.length);
    Array.prototype.forEach.call(tbody.querySelectorAll('details'), function (d) {
      if (!d.open) { d.open = true; opened.push(d); }
    });
  });
  window.addEventListener('afterprint', function () {
    opened.forEach(function (d) { d.open = false; });
    opened = [];
  });
  // The first rows are on the screen before the data is read.
  requestAnimationFrame(function () { setTimeout(start, 0); });
})();
)js";

}  // namespace velm
