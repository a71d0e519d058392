// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/html_assets.h"

namespace quillon {

// Holds the stylesheet and the script of an HTML report page as raw text; the two depend on each
// other through shared ids, classes and the hidden attribute. The script sets hidden on groups and
// chunks and clears it on the filter bar, and the [hidden] rules here turn that into display:none.
// The chunk rule content-visibility:auto lets the browser skip the layout of far chunks, for which
// the script supplies a placeholder height. Renaming a selector such as section.g, div.chunk or
// #filter therefore means changing both texts and the markup they meet. For print, the filter bar
// goes and groups are kept from breaking across pages.
const std::string_view kHtmlStyle = R"css(
body{font:14px/1.4 system-ui,"Segoe UI",Roboto,"DejaVu Sans",sans-serif;margin:0 1.5em 3em;color:#1d232a;background:#fafafa}
h1{font-size:1.4em;margin:.8em 0 .4em;overflow-wrap:anywhere}
h2{font-size:1.15em;margin:1.2em 0 .4em}
table.run{border-collapse:collapse}
table.run th{text-align:left;padding-right:1em;font-weight:600;vertical-align:top}
table.run td{overflow-wrap:anywhere}
ul.counts{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:.5em}
ul.counts a{display:block;padding:.3em .7em;border:1px solid #ccd;border-radius:4px;background:#fff;text-decoration:none;color:inherit}
ul.counts a:hover{border-color:#3b6fd1}
#filter{position:sticky;top:0;background:#fafafa;padding:.5em 0;border-bottom:1px solid #ddd;z-index:1}
#filter[hidden]{display:none}
#filter input{width:16em}
#filter output{color:#555;margin-left:.5em}
div.chunk{content-visibility:auto}
div.chunk[hidden]{display:none}
section.g{background:#fff;border:1px solid #dde;border-radius:6px;padding:.4em .8em .6em;margin:.7em 0}
section.g[hidden]{display:none}
section.g h3{font-size:1em;margin:.2em 0 .4em}
section.g h3 a{color:inherit}
.kind{background:#e8eefc;border-radius:3px;padding:0 .4em;font-weight:normal}
.doubt{color:#a15c00;font-weight:normal}
table.copies{border-collapse:collapse;font-size:.93em}
div.wide{overflow-x:auto}
table.copies th,table.copies td{border:1px solid #e2e4e8;padding:.15em .45em;vertical-align:top;text-align:left}
table.copies th{white-space:nowrap}
table.copies td.w{overflow-wrap:anywhere;min-width:14em}
table.copies th{background:#f3f4f6;font-weight:600}
table.copies th.df{background:#fde3a6}
table.copies td.df{background:#fff0c2}
tr.chosen td{background:#e3f5e1}
tr.chosen td.df{background:#f2ecb0}
tr.dropped td{color:#6f747c}
tr.resolve td:nth-child(2){color:#8a4b00;font-weight:600}
del{color:#a33}
ins{color:#175e1b;text-decoration:none;font-weight:600}
.why{margin:.4em 0;color:#333}
ul.notes{margin:.2em 0;padding-left:1.2em;color:#a33}
p.join{margin:.2em 0;color:#175e1b}
.pair{display:flex;flex-wrap:wrap;gap:1em;align-items:flex-start;margin-top:.6em;border-top:1px dashed #e2e4e8;padding-top:.4em}
.bars{flex:1 1 28em;min-width:18em}
svg.bar{display:block;width:100%;height:24px}
.bl{display:block;font-size:.85em;color:#555}
pre.con{font-size:11px;color:#666;margin:.3em 0 0;overflow-x:auto}
.legend{font-size:.9em;color:#444}
.legend svg{vertical-align:middle}
figure.part{margin:0;display:flex;gap:.6em;align-items:flex-start}
figcaption{font-size:.9em}
figcaption ul{padding-left:1.1em;margin:.2em 0}
.mu{color:#2f6fdf}
.ml{color:#c46a00}
svg.defs{position:absolute}
code.fen{display:block;font-size:11px;color:#555;margin-top:.3em;overflow-wrap:anywhere}
.warn{color:#a33}
table.nr{border-collapse:collapse}
table.nr th,table.nr td{border:1px solid #e2e4e8;padding:.15em .45em;text-align:left;vertical-align:top}
table.nr code{white-space:pre-wrap;overflow-wrap:anywhere}
@media print{#filter{display:none}div.chunk{content-visibility:auto}
div.chunk[hidden]{display:none}
section.g{content-visibility:visible;break-inside:avoid}}
)css";

// Must run after the groups and the filter controls are in the page, since it looks them up once,
// at the start. A group shows when its kind and decision match and every typed word occurs in its
// text. Decisions are compared with a space on both sides, so "keep" does not match "keeper".
// Shown groups estimated at 120 and 80 make their chunk hold 200px. A chunk with two shown groups
// and one hidden draws two and stays observed, as the third is still undrawn. The closing apply()
// comes last because holdRoom needs chunks and observer to be set.
const std::string_view kHtmlScript = R"js(
(function () {
  'use strict';
  var groups = Array.prototype.slice.call(document.querySelectorAll('section.g'));
  var texts = groups.map(function (g) { return (g.getAttribute('data-s') || '').toLowerCase(); });
  var decisions = groups.map(function (g) { return ' ' + g.getAttribute('data-d') + ' '; });
  var query = document.getElementById('q');
  var kind = document.getElementById('kind');
  var decision = document.getElementById('dec');
  var shown = document.getElementById('shown');
  function apply() {
    var words = query.value.toLowerCase().split(/\s+/).filter(Boolean);
    var k = kind.value, d = decision.value ? ' ' + decision.value + ' ' : '';
    var count = 0;
    for (var i = 0; i < groups.length; i++) {
      var ok = (!k || groups[i].getAttribute('data-k') === k) && (!d || decisions[i].indexOf(d) >= 0);
      for (var j = 0; ok && j < words.length; j++) ok = texts[i].indexOf(words[j]) >= 0;
      if (groups[i].hidden === ok) groups[i].hidden = !ok;
      if (ok) count++;
    }
    holdRoom();
    shown.textContent = count + ' of ' + groups.length + ' groups shown';
  }
  // Groups far down the page come as text in noscript blocks; the groups
  // of a chunk that the filter shows are drawn when the chunk nears the
  // screen (all of them when the page is printed). The browser lays out
  // only the chunks near the screen; the others hold the room they take.
  var chunks = Array.prototype.slice.call(document.querySelectorAll('div.chunk'));
  function draw(chunk, all) {
    var left = 0;
    Array.prototype.forEach.call(chunk.querySelectorAll('noscript'), function (block) {
      if (block.parentNode.hidden && !all) { left++; return; }
      var parts = document.createElement('template');
      parts.innerHTML = block.textContent;
      block.replaceWith(parts.content);
    });
    if (left === 0 && observer) observer.unobserve(chunk);
  }
  // The room a chunk holds while it is not laid out: its groups' height as
  // the page estimates it, or as drawn once the browser has laid it out.
  function holdRoom() {
    chunks.forEach(function (c) {
      var room = 0, shown = 0;
      Array.prototype.forEach.call(c.children, function (g) {
        if (!g.hidden) { shown++; room += +g.getAttribute('data-h'); }
      });
      if (c.hidden !== (shown === 0)) c.hidden = shown === 0;
      c.style.containIntrinsicSize = 'auto ' + room + 'px';
      // Watched afresh, so a chunk already near the screen is looked at again.
      if (observer && c.querySelector('noscript')) { observer.unobserve(c); observer.observe(c); }
    });
  }
  var observer = null;
  if ('IntersectionObserver' in window) {
    observer = new IntersectionObserver(function (entries) {
      entries.forEach(function (entry) { if (entry.isIntersecting) draw(entry.target, false); });
    }, {rootMargin: '1500px 0px'});
  } else {
    chunks.forEach(function (c) { draw(c, true); });
  }
  window.addEventListener('beforeprint', function () {
    chunks.forEach(function (c) { draw(c, true); });
  });
  var timer = 0;
  query.addEventListener('input', function () { clearTimeout(timer); timer = setTimeout(apply, 120); });
  kind.addEventListener('change', apply);
  decision.addEventListener('change', apply);
  Array.prototype.forEach.call(document.querySelectorAll('ul.counts a[data-d]'), function (a) {
    a.addEventListener('click', function () {
      query.value = '';
      kind.value = '';
      decision.value = a.getAttribute('data-d');
      apply();
    });
  });
  document.getElementById('filter').hidden = false;
  apply();
})();
)js";

}  // namespace quillon
