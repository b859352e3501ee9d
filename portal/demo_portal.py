#!/usr/bin/env python3
"""Zarvok demo portal: a small local stand-in for a game portal.

It serves a login page, a server list that starts the game in every way real
portals do, a playable game page, the portal's side pages, and a few fixtures
and helper endpoints that display tests use to watch what the launcher's
browser actually requested.

    python3 portal/demo_portal.py [--port N] [--port-file PATH] [--log PATH]

Only the Python 3 standard library is used, so it runs anywhere the launcher
is built or tested.
"""

import argparse
import base64
import binascii
import html
import json
import os
import re
import secrets
import signal
import socketserver
import sys
import threading
import time
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, quote

DEFAULT_PORT = 18989

# /t/long-url navigates to an address of about 1 MiB; the stock handler
# would answer 414 past 64 KiB, which hides what the launcher did with it.
MAX_REQUEST_LINE = 4 * 1024 * 1024
MAX_BODY = 16 * 1024 * 1024
LONG_PATH_LEN = 1024 * 1024

SERVERS = [(1, "S1 龙脊"), (2, "S2 灰烬"), (3, "S3 霜语"), (4, "S4 星陨")]
SERVER_NAMES = dict(SERVERS)

# Channel values are echoed into addresses; anything outside this shape
# falls back to the default rather than being carried around.
CH_RE = re.compile(r"^[A-Za-z0-9_-]{1,32}$")
LOOPBACK_HOST_RE = re.compile(r"^(127\.0\.0\.1|localhost)(:\d{1,5})?$", re.I)

LOGGED_HEADERS = ("Content-Type", "Referer", "User-Agent")
CACHEABLE_ETAG = '"zk-cacheable-1"'


def esc(value):
    return html.escape(str(value), quote=True)


def js_string(value):
    """A JSON string literal that cannot close the surrounding <script>."""
    return (json.dumps(str(value))
            .replace("<", "\\u003c").replace(">", "\\u003e")
            .replace("&", "\\u0026"))


# ---------------------------------------------------------------------------
# Channels and game-start addresses

def clean_ch(value):
    return value if value and CH_RE.match(value) else "0"


def clean_server(value):
    value = (value or "").strip()
    if value.isascii() and value.isdigit() and len(value) <= 4:
        return int(value)
    return 1


def server_name(number):
    return SERVER_NAMES.get(number, "S%d" % number)


def channel_kind(ch):
    if ch == "1":
        return "path"
    if ch == "17":
        return "client-pc"
    return "scheme"


def game_address(base, ch, server):
    """Where the game itself lives for this channel."""
    if ch == "1":
        return "%s/zarvok/game?server=%d&ch=1" % (base, server)
    if ch == "17":
        return "%s/game?server=%d&ch=17&client=pc" % (base, server)
    return "%s/game?server=%d&ch=%s" % (base, server, ch)


def game_start_address(base, ch, server):
    """The address a portal navigates to when the player enters a server."""
    address = game_address(base, ch, server)
    if channel_kind(ch) == "scheme":
        return "client://loadgame|" + address
    return address


def openmode_address(base, ch, server):
    if channel_kind(ch) != "scheme":
        return None
    return "%s/game?server=%d&ch=%s&openmode=1" % (base, server, ch)


def query_pairs(address):
    _, _, query = address.partition("?")
    return parse_qsl(query, keep_blank_values=True)


# ---------------------------------------------------------------------------
# Shared page pieces

BASE_CSS = """
*{box-sizing:border-box}
html,body{margin:0;height:100%}
body{background:#0e0905;color:#f3e5c0;
 font:14px/1.45 "Noto Serif CJK SC","Source Han Serif SC","Noto Sans CJK SC",
 "WenQuanYi Micro Hei",Georgia,serif}
a{color:#f0c96a}
.gold{color:#e2b55a}
.muted{color:#a8926a}
.btn{display:inline-block;padding:4px 10px;border:1px solid #8a6428;
 border-radius:3px;background:linear-gradient(#432c15,#24170b);color:#f6d68a;
 font:inherit;font-size:12px;line-height:1.3;text-decoration:none;cursor:pointer;
 white-space:nowrap}
.btn:hover{border-color:#e2b55a;background:linear-gradient(#5a3b1b,#2e1d0d)}
.panel{background:rgba(38,24,12,.88);border:1px solid #5c3f1d;border-radius:6px;
 box-shadow:0 0 0 1px #1a0f06,0 8px 28px rgba(0,0,0,.6)}
"""

# Fire-and-forget request that tests watch for in the request log.
BEACON_JS = """
function zkBeacon(url){
  try{ fetch(url,{cache:'no-store',credentials:'same-origin',keepalive:true})
         .catch(function(){}); }
  catch(e){ var i=new Image(); zkBeacon.keep.push(i); i.src=url; }
}
zkBeacon.keep=[];
"""


def render_page(title, body, css="", head=""):
    doc = (
        "<!DOCTYPE html>\n"
        '<html lang="zh-CN"><head><meta charset="utf-8">'
        '<meta name="viewport" content="width=device-width, initial-scale=1">'
        # An inline icon keeps favicon fetches out of the request log.
        '<link rel="icon" href="data:,">'
        "<title>%s</title><style>%s%s</style>%s</head>\n<body>%s</body></html>\n"
        % (esc(title), BASE_CSS, css, head, body))
    return doc.encode("utf-8")


CREST_SVG = """<svg width="86" height="86" viewBox="0 0 86 86" aria-hidden="true">
<defs><radialGradient id="cg" cx="50%" cy="45%" r="55%">
<stop offset="0" stop-color="#ffe6a3"/><stop offset=".55" stop-color="#c98c2e"/>
<stop offset="1" stop-color="#5a3510"/></radialGradient></defs>
<polygon points="43,3 81,43 43,83 5,43" fill="#1c1108" stroke="#c9973f" stroke-width="2"/>
<polygon points="43,14 70,43 43,72 16,43" fill="none" stroke="#6e4a1f" stroke-width="1.5"/>
<path d="M43 22 L55 43 L43 64 L31 43 Z" fill="url(#cg)"/>
<path d="M43 28 V58 M36 43 H50" stroke="#2a1707" stroke-width="2.2"/>
</svg>"""


# ---------------------------------------------------------------------------
# Pages

LOGIN_CSS = """
html,body{overflow:hidden}
body{background:radial-gradient(ellipse 70% 60% at 30% 20%,#3b2311 0%,rgba(14,9,5,0) 70%),
 radial-gradient(ellipse 60% 50% at 85% 100%,#2a1508 0%,rgba(14,9,5,0) 70%),#0e0905;
 display:flex;flex-direction:column;align-items:center;justify-content:center}
.wrap{display:flex;align-items:center;gap:34px}
.brand{width:250px;text-align:center}
.brand h1{margin:6px 0 2px;font-size:34px;letter-spacing:8px;color:#e9bd5c;
 text-shadow:0 0 14px rgba(233,189,92,.45)}
.brand p{margin:0;font-size:13px;color:#bfa37a;letter-spacing:2px}
form.panel{width:290px;padding:16px 20px 14px}
form h2{margin:0 0 10px;font-size:16px;color:#e2b55a;font-weight:normal;letter-spacing:2px}
label{display:block;font-size:12px;color:#bfa37a;margin-bottom:8px}
input[type=text],input[type=password]{display:block;width:100%;margin-top:3px;
 padding:6px 8px;border:1px solid #5c3f1d;border-radius:3px;background:#120b05;
 color:#f3e5c0;font:inherit;font-size:13px}
input:focus{outline:none;border-color:#e2b55a;box-shadow:0 0 6px rgba(226,181,90,.35)}
.login{width:100%;margin-top:4px;padding:7px;font-size:14px;letter-spacing:2px}
.err{color:#ff8a6a;font-size:12px;margin:0 0 6px}
.foot{margin-top:16px;font-size:12px}
.foot a{margin:0 9px;text-decoration:none;color:#bfa37a}
.foot a:hover{color:#f0c96a}
"""


def login_page(ch, error=None, name=""):
    error_html = '<p class="err" id="login-error">%s</p>' % esc(error) if error else ""
    links = "".join(
        '<a id="link-%s" href="/%s?ch=%s&amp;from=login">%s</a>'
        % (key, key, esc(ch), label)
        for key, label in (("official", "官网"), ("recharge", "充值"),
                           ("service", "客服"), ("forum", "论坛")))
    body = """
<div class="wrap">
 <div class="brand">%s<h1>ZARVOK</h1><p>烬土之上 · 龙脊未眠</p></div>
 <form class="panel" id="login-form" method="post" action="/login?ch=%s">
  <h2>账号登录</h2>%s
  <input type="hidden" name="ch" value="%s">
  <label>用户名 / User name
   <input type="text" id="username" name="username" value="%s" autocomplete="username" autofocus></label>
  <label>密码 / Password
   <input type="password" id="password" name="password" autocomplete="current-password"></label>
  <button type="submit" class="btn login" id="login-button">登录 / Log in</button>
 </form>
</div>
<div class="foot">%s</div>
<script>%s window.addEventListener('load', function(){ zkBeacon('/beacon?page=login'); });</script>
""" % (CREST_SVG, esc(ch), error_html, esc(ch), esc(name), links, BEACON_JS)
    return render_page("Zarvok 登录", body, LOGIN_CSS)


SERVERS_CSS = """
html,body{overflow:hidden}
body{background:radial-gradient(ellipse 80% 60% at 50% 0%,#33200f 0%,rgba(14,9,5,0) 75%),#0e0905;
 padding:12px 14px}
header{display:flex;align-items:baseline;justify-content:space-between;
 border-bottom:1px solid #5c3f1d;padding-bottom:6px;margin-bottom:8px}
header h1{margin:0;font-size:19px;font-weight:normal;letter-spacing:3px;color:#e9bd5c}
header .who{font-size:12px;color:#bfa37a}
header .who b{color:#f3e5c0;font-weight:normal}
table{width:100%;border-collapse:separate;border-spacing:0 5px}
th{font-size:11px;font-weight:normal;color:#a8926a;text-align:center;padding:0 2px}
th:first-child{text-align:left}
td{padding:5px 3px;text-align:center;background:rgba(38,24,12,.8);
 border-top:1px solid #4a3217;border-bottom:1px solid #4a3217}
td:first-child{text-align:left;padding-left:10px;border-left:1px solid #4a3217;
 border-radius:4px 0 0 4px;font-size:14px;color:#f3e5c0;white-space:nowrap}
td:last-child{border-right:1px solid #4a3217;border-radius:0 4px 4px 0}
td form{display:inline;margin:0}
.dot{display:inline-block;width:7px;height:7px;border-radius:50%;background:#7bd36a;
 box-shadow:0 0 6px #7bd36a;margin-right:7px;vertical-align:1px}
.none{color:#5c4a30}
.note{font-size:11px;color:#8d7753;margin-top:4px}
#start-status{font-size:12px;color:#f0c96a;min-height:16px;margin-top:2px}
#frame-box{position:fixed;right:10px;bottom:10px;width:240px;height:135px;
 border:1px solid #8a6428;background:#000;box-shadow:0 4px 18px rgba(0,0,0,.7)}
#frame-box[hidden]{display:none}
#frame-box iframe{width:100%;height:100%;border:0;display:block}
"""

SERVERS_JS = """
(function(){
  function byId(id){ return document.getElementById(id); }
  function say(text){ byId('start-status').textContent = text; }
  function frameStart(el){
    var box = byId('frame-box'), f = document.createElement('iframe');
    f.id = 'start-iframe';
    f.src = el.getAttribute('data-src');
    box.textContent = '';
    box.appendChild(f);
    box.hidden = false;
  }
  document.addEventListener('click', function(e){
    var el = e.target.closest ? e.target.closest('[data-start]') : null;
    if (!el) return;
    var kind = el.getAttribute('data-start');
    if (kind === 'frame') frameStart(el);
  });
  function run(kind, server){
    var el = byId('start-' + kind + '-' + server);
    if (!el) { say('无法自动进入: ' + kind + ' / ' + server); return; }
    say('自动进入 ' + kind + ' · ' + server);
    if (kind === 'link' || kind === 'openmode') el.click();
    else if (kind === 'frame') frameStart(el);
    else if (kind === 'get' || kind === 'post') {
      if (el.form.requestSubmit) el.form.requestSubmit(el); else el.form.submit();
    }
  }
  var p = new URLSearchParams(location.search), auto = p.get('auto');
  if (auto) {
    var server = p.get('server') || '1';
    window.addEventListener('load', function(){
      setTimeout(function(){ run(auto, server); }, 300);
    });
  }
})();
"""

KIND_LABELS = {"scheme": "client://", "path": "/zarvok/", "client-pc": "client=pc"}


def hidden_inputs(pairs):
    return "".join('<input type="hidden" name="%s" value="%s">' % (esc(k), esc(v))
                   for k, v in pairs)


def servers_page(base, ch, player):
    rows = []
    for number, name in SERVERS:
        start = game_start_address(base, ch, number)
        label = esc(name)
        cells = [
            '<a class="btn" id="start-link-%d" href="%s" title="%s · 链接">进入</a>'
            % (number, esc(start), label),
            # A GET submission replaces the action's query with the form
            # fields, so the fields repeat that query to land on the same address.
            '<form id="form-get-%d" method="get" action="%s">%s'
            '<button type="submit" class="btn" id="start-get-%d" title="%s · GET 表单">GET</button></form>'
            % (number, esc(start), hidden_inputs(query_pairs(start)), number, label),
            '<form id="form-post-%d" method="post" action="%s">%s'
            '<button type="submit" class="btn" id="start-post-%d" title="%s · POST 表单">POST</button></form>'
            % (number, esc(start),
               hidden_inputs([("server", str(number)), ("token", "abc123")]), number, label),
            '<button type="button" class="btn" id="start-frame-%d" data-start="frame" '
            'data-src="%s" title="%s · iframe">框架</button>'
            % (number, esc(start), label),
        ]
        openmode = openmode_address(base, ch, number)
        if openmode:
            cells.append('<a class="btn" id="start-openmode-%d" href="%s" title="%s · openmode">openmode</a>'
                         % (number, esc(openmode), label))
        else:
            cells.append('<span class="none">—</span>')
        rows.append('<tr id="server-%d"><td><span class="dot"></span>%s</td>%s</tr>'
                    % (number, label, "".join("<td>%s</td>" % c for c in cells)))
    who = ('玩家 <b id="player">%s</b>' % esc(player)) if player else \
        '<span id="player-none">未登录</span> · <a href="/login?ch=%s">登录</a>' % esc(ch)
    body = """
<header><h1>选择服务器</h1>
 <div class="who">%s · 渠道 <b id="channel">%s</b> <span class="muted">(%s)</span></div></header>
<table id="server-list">
 <tr><th>服务器</th><th>链接</th><th>GET 表单</th>
  <th>POST 表单</th><th>iframe</th><th>openmode</th></tr>
 %s
</table>
<div class="note">每一列是一种进入游戏的方式 · 可用 ?auto=link|get|post|frame|openmode&amp;server=N 自动进入</div>
<div id="start-status"></div>
<div id="frame-box" hidden></div>
<script>%s</script>
""" % (who, esc(ch), esc(KIND_LABELS[channel_kind(ch)]), "\n ".join(rows), SERVERS_JS)
    return render_page("Zarvok 选择服务器", body, SERVERS_CSS)


GAME_CSS = """
html,body{overflow:hidden;background:#0e0905}
canvas{display:block;position:fixed;left:0;top:0;width:100%;height:100%}
.hud{position:fixed;pointer-events:none;text-shadow:0 1px 3px #000;user-select:none}
#hud-top{left:12px;top:8px;font-size:16px;color:#f3e5c0}
#hud-top b{color:#e9bd5c;font-weight:normal;letter-spacing:1px}
#hud-bottom{left:12px;bottom:6px;font-size:11px;color:#8d7753}
#hud-hint{right:12px;bottom:6px;font-size:11px;color:#8d7753}
"""

GAME_JS = """
(function(){
  var cv = document.getElementById('cv'), ctx = cv.getContext('2d');
  var scoreEl = document.getElementById('score');
  var W = 0, H = 0;
  var hero = {x: 0, y: 0, r: 13, speed: 240};
  var keys = {}, runes = [], sparks = [], embers = [], target = null, score = 0;
  var KEYMAP = {arrowup:'u', w:'u', arrowdown:'d', s:'d', arrowleft:'l', a:'l',
                arrowright:'r', d:'r'};

  function clamp(v, lo, hi){ return v < lo ? lo : v > hi ? hi : v; }
  function resize(){
    var dpr = window.devicePixelRatio || 1;
    // A page loaded into a hidden browser starts with next to no room: lay
    // the field out again once the window has its real size.
    var first = W < 100 || H < 100;
    W = Math.max(1, window.innerWidth); H = Math.max(1, window.innerHeight);
    cv.width = Math.round(W * dpr); cv.height = Math.round(H * dpr);
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    if (first) { hero.x = W / 2; hero.y = H / 2; }
    hero.x = clamp(hero.x, hero.r, W - hero.r);
    hero.y = clamp(hero.y, hero.r, H - hero.r);
    if (first && W >= 100 && H >= 100) runes = runes.map(function(){ return spawnRune(); });
    runes.forEach(function(r){ r.x = clamp(r.x, 24, W - 24); r.y = clamp(r.y, 40, H - 24); });
  }
  function spawnRune(){
    var x, y, tries = 0;
    do {
      x = 24 + Math.random() * Math.max(1, W - 48);
      y = 40 + Math.random() * Math.max(1, H - 64);
    } while (++tries < 20 && Math.hypot(x - hero.x, y - hero.y) < 90);
    return {x: x, y: y, phase: Math.random() * 6.28,
            hue: Math.random() < 0.5 ? 190 : 38};
  }
  function burst(x, y, hue){
    for (var i = 0; i < 18; i++) {
      var a = Math.random() * 6.28, v = 40 + Math.random() * 120;
      sparks.push({x: x, y: y, vx: Math.cos(a) * v, vy: Math.sin(a) * v,
                   life: 0.6 + Math.random() * 0.4, hue: hue});
    }
  }
  function step(dt){
    var dx = 0, dy = 0;
    if (keys.l) dx -= 1; if (keys.r) dx += 1;
    if (keys.u) dy -= 1; if (keys.d) dy += 1;
    if (dx || dy) {
      target = null;
      var n = Math.hypot(dx, dy);
      hero.x += dx / n * hero.speed * dt; hero.y += dy / n * hero.speed * dt;
    } else if (target) {
      var tx = target.x - hero.x, ty = target.y - hero.y, d = Math.hypot(tx, ty);
      var move = hero.speed * dt;
      if (d <= move) { hero.x = target.x; hero.y = target.y; target = null; }
      else { hero.x += tx / d * move; hero.y += ty / d * move; }
    }
    hero.x = clamp(hero.x, hero.r, W - hero.r);
    hero.y = clamp(hero.y, hero.r, H - hero.r);
    for (var i = 0; i < runes.length; i++) {
      var r = runes[i];
      r.phase += dt * 3;
      if (Math.hypot(r.x - hero.x, r.y - hero.y) < hero.r + 11) {
        score++; scoreEl.textContent = score;
        burst(r.x, r.y, r.hue);
        runes[i] = spawnRune();
      }
    }
    sparks = sparks.filter(function(s){
      s.life -= dt; s.x += s.vx * dt; s.y += s.vy * dt; s.vx *= 0.96; s.vy *= 0.96;
      return s.life > 0;
    });
    embers.forEach(function(e){
      e.y -= e.v * dt; e.x += Math.sin(e.y / 40 + e.p) * 8 * dt;
      if (e.y < -4) { e.y = H + 4; e.x = Math.random() * W; }
    });
  }
  function draw(now){
    var g = ctx.createRadialGradient(W / 2, H * 0.35, 10, W / 2, H / 2, Math.max(W, H) * 0.75);
    g.addColorStop(0, '#2b190b'); g.addColorStop(1, '#0e0905');
    ctx.fillStyle = g; ctx.fillRect(0, 0, W, H);
    ctx.strokeStyle = 'rgba(201,151,63,0.07)'; ctx.lineWidth = 1;
    for (var k = 1; k <= 3; k++) {
      ctx.beginPath(); ctx.arc(W / 2, H / 2, Math.min(W, H) * 0.16 * k, 0, 6.283); ctx.stroke();
    }
    embers.forEach(function(e){
      ctx.fillStyle = 'rgba(255,150,60,' + e.a + ')';
      ctx.fillRect(e.x, e.y, 2, 2);
    });
    runes.forEach(function(r){
      var pulse = 0.65 + 0.35 * Math.sin(r.phase), s = 9 + pulse * 2;
      ctx.save(); ctx.translate(r.x, r.y); ctx.rotate(Math.sin(r.phase * 0.3) * 0.3);
      ctx.shadowColor = 'hsl(' + r.hue + ',90%,60%)'; ctx.shadowBlur = 14 + pulse * 10;
      ctx.fillStyle = 'hsla(' + r.hue + ',85%,' + (55 + pulse * 15) + '%,0.95)';
      ctx.beginPath(); ctx.moveTo(0, -s); ctx.lineTo(s * 0.7, 0); ctx.lineTo(0, s);
      ctx.lineTo(-s * 0.7, 0); ctx.closePath(); ctx.fill();
      ctx.shadowBlur = 0; ctx.strokeStyle = 'rgba(20,10,0,0.7)'; ctx.lineWidth = 1.5;
      ctx.beginPath(); ctx.moveTo(0, -s * 0.55); ctx.lineTo(0, s * 0.55);
      ctx.moveTo(-s * 0.3, 0); ctx.lineTo(s * 0.3, 0); ctx.stroke();
      ctx.restore();
    });
    sparks.forEach(function(s){
      ctx.fillStyle = 'hsla(' + s.hue + ',90%,65%,' + Math.min(1, s.life * 1.6) + ')';
      ctx.fillRect(s.x - 1.5, s.y - 1.5, 3, 3);
    });
    if (target) {
      ctx.strokeStyle = 'rgba(240,201,106,0.5)'; ctx.lineWidth = 1.5;
      ctx.beginPath(); ctx.arc(target.x, target.y, 6 + 2 * Math.sin(now / 120), 0, 6.283); ctx.stroke();
    }
    ctx.save();
    ctx.shadowColor = '#ffcf6a'; ctx.shadowBlur = 18;
    var hg = ctx.createRadialGradient(hero.x - 4, hero.y - 4, 2, hero.x, hero.y, hero.r);
    hg.addColorStop(0, '#fff3cf'); hg.addColorStop(0.5, '#e9bd5c'); hg.addColorStop(1, '#8a5a1c');
    ctx.fillStyle = hg;
    ctx.beginPath(); ctx.arc(hero.x, hero.y, hero.r, 0, 6.283); ctx.fill();
    ctx.restore();
  }
  var last = performance.now();
  function frame(now){
    var dt = Math.min(0.05, Math.max(0, (now - last) / 1000)); last = now;
    step(dt); draw(now);
    requestAnimationFrame(frame);
  }
  window.addEventListener('resize', resize);
  window.addEventListener('keydown', function(e){
    var k = KEYMAP[(e.key || '').toLowerCase()];
    if (k) { keys[k] = true; e.preventDefault(); }
  });
  window.addEventListener('keyup', function(e){
    var k = KEYMAP[(e.key || '').toLowerCase()];
    if (k) keys[k] = false;
  });
  window.addEventListener('blur', function(){ keys = {}; });
  cv.addEventListener('mousedown', function(e){
    if (e.button === 0) target = {x: e.clientX, y: e.clientY};
  });
  resize();
  for (var i = 0; i < 4; i++) runes.push(spawnRune());
  for (var j = 0; j < 46; j++)
    embers.push({x: Math.random() * W, y: Math.random() * H, v: 8 + Math.random() * 22,
                 p: Math.random() * 6.28, a: (0.15 + Math.random() * 0.45).toFixed(2)});
  requestAnimationFrame(frame);
  window.addEventListener('load', function(){
    window.focus();
    zkBeacon('/beacon?page=game&server=' + SERVER + '&t=' + performance.now());
  });
})();
"""


def game_page(server, method, ch):
    name = server_name(server)
    body = """
<canvas id="cv"></canvas>
<div class="hud" id="hud-top"><b id="server-name">%s</b> · 符文 <span id="score">0</span></div>
<div class="hud" id="hud-bottom"><span id="method">%s</span> · ch=<span id="ch">%s</span></div>
<div class="hud" id="hud-hint">方向键 / WASD 移动 · 点击移动 · 收集发光的符文</div>
<script>%s var SERVER = %s;%s</script>
""" % (esc(name), esc(method), esc(ch), BEACON_JS, js_string(server), GAME_JS)
    return render_page("Zarvok — %s" % name, body, GAME_CSS)


SIDE_PAGES = {
    "/official": "Zarvok 官网",
    "/recharge": "快速充值",
    "/service": "客服中心",
    "/forum": "论坛",
}

SIDE_CSS = """
body{padding:18px 22px;background:radial-gradient(ellipse 80% 60% at 50% 0%,#33200f 0%,rgba(14,9,5,0) 75%),#0e0905}
h1{margin:0 0 10px;font-size:22px;font-weight:normal;letter-spacing:3px;color:#e9bd5c}
.panel{padding:10px 14px;max-width:640px}
dt{font-size:12px;color:#a8926a;margin-top:6px}
dd{margin:2px 0 0;font-family:"DejaVu Sans Mono",monospace;font-size:12px;word-break:break-all}
table{border-collapse:collapse;font-size:12px}
td{padding:1px 10px 1px 0;vertical-align:top;word-break:break-all}
td:first-child{color:#bfa37a}
"""


def side_page(title, query, has_session, player, ch):
    params = parse_qsl(query, keep_blank_values=True)
    rows = "".join("<tr><td>%s</td><td>%s</td></tr>" % (esc(k[:100]), esc(v[:300]))
                   for k, v in params[:30]) or '<tr><td class="muted">(无)</td></tr>'
    body = """
<h1>%s</h1>
<div class="panel"><dl>
 <dt>查询字符串 / query</dt><dd id="query">%s</dd>
 <dt>参数 / parameters</dt><dd><table id="params">%s</table></dd>
 <dt>zsession cookie</dt><dd id="session">%s</dd>
 <dt>玩家 / player</dt><dd id="player">%s</dd>
</dl></div>
<p><a href="/servers?ch=%s">返回服务器列表</a></p>
""" % (esc(title), esc(query[:2000]) or "(空)", rows,
       "yes" if has_session else "no", esc(player) if player else "—", esc(ch))
    return render_page(title, body, SIDE_CSS)


# ---------------------------------------------------------------------------
# Test fixtures

CACHEABLE_JS = b"window.cacheableLoaded=1;\n"

CACHE_PAGE = render_page("cache page", """
<p>cacheable script: <span id="state">…</span></p>
<script src="/t/cacheable.js"></script>
<script>%s
window.addEventListener('load', function(){
  var ok = window.cacheableLoaded === 1 ? 1 : 0;
  document.getElementById('state').textContent = ok ? 'loaded' : 'missing';
  zkBeacon('/beacon?page=cache&loaded=' + ok);
});
</script>""" % BEACON_JS)

SETCOOKIE_PAGE = render_page("setcookie", "<p id='msg'>zkeep=1 set</p>")

BEACON_PAGE = render_page("beacon page", """<p>plain</p>
<script>%s window.addEventListener('load', function(){ zkBeacon('/beacon?page=plain'); });</script>
""" % BEACON_JS)

EVENTS_PAGE = render_page("events", """
<div id="pad" tabindex="0" autofocus>
 <h1>事件 / events</h1><p class="muted">按键或点击此处 · press keys or click here</p>
 <ol id="seen"></ol>
</div>
<script>%s
(function(){
  var n = 0, pad = document.getElementById('pad'), seen = document.getElementById('seen');
  function send(ev, fields){
    var q = new URLSearchParams();
    q.set('ev', ev);
    for (var k in fields) q.set(k, fields[k]);
    q.set('n', ++n);
    zkBeacon('/beacon?' + q.toString());
    var li = document.createElement('li');
    li.textContent = q.toString();
    seen.insertBefore(li, seen.firstChild);
    while (seen.children.length > 12) seen.removeChild(seen.lastChild);
  }
  function keyFields(e){
    return {key: e.key, code: e.code, ctrl: e.ctrlKey ? 1 : 0, shift: e.shiftKey ? 1 : 0,
            alt: e.altKey ? 1 : 0, meta: e.metaKey ? 1 : 0};
  }
  function mouseFields(e){
    return {button: e.button, ctrl: e.ctrlKey ? 1 : 0, x: Math.round(e.clientX),
            y: Math.round(e.clientY)};
  }
  window.addEventListener('keydown', function(e){ send('keydown', keyFields(e)); }, true);
  window.addEventListener('keyup', function(e){ send('keyup', keyFields(e)); }, true);
  window.addEventListener('mousedown', function(e){ send('mousedown', mouseFields(e)); }, true);
  window.addEventListener('mouseup', function(e){ send('mouseup', mouseFields(e)); }, true);
  window.addEventListener('contextmenu', function(e){ send('contextmenu', mouseFields(e)); }, true);
  window.addEventListener('focus', function(){ send('focus', {}); });
  window.addEventListener('blur', function(){ send('blur', {}); });
  window.addEventListener('load', function(){
    window.focus(); pad.focus();
    send('load', {focused: document.hasFocus() ? 1 : 0});
  });
})();
</script>""" % BEACON_JS, css="""
html,body{overflow:hidden}
#pad{position:fixed;inset:0;padding:14px 18px;outline:none}
#pad:focus{box-shadow:inset 0 0 0 2px #8a6428}
h1{margin:0;font-size:18px;font-weight:normal;color:#e9bd5c}
ol{font:12px "DejaVu Sans Mono",monospace;color:#d9c9a3}
""")

LONG_URL_PAGE = render_page("long url", """
<h1 class="gold" style="font-weight:normal;font-size:18px">超长地址 / long address</h1>
<p><a id="long-link" href="#">link to a ~1 MiB address</a></p>
<p><button type="button" class="btn" id="long-script">navigate by script</button></p>
<p class="muted" id="long-info"></p>
<script>
(function(){
  var prefix = '/t/long-target?pad=';
  var url = prefix + new Array(%d - prefix.length + 1).join('x');
  var link = document.getElementById('long-link');
  link.href = url;
  document.getElementById('long-info').textContent = 'address length ' + url.length;
  function go(){ location.href = url; }
  document.getElementById('long-script').addEventListener('click', go);
  var auto = new URLSearchParams(location.search).get('auto');
  if (auto) window.addEventListener('load', function(){
    setTimeout(function(){ if (auto === 'link') link.click(); else go(); }, 300);
  });
})();
</script>""" % LONG_PATH_LEN)


def long_target_page(path_len):
    # No referrer: subresource requests from here would otherwise carry the
    # whole ~1 MiB address as a Referer header.
    return render_page("long target", '<p id="length">%d</p>' % path_len,
                       head='<meta name="referrer" content="no-referrer">')


BAD_TITLE_PAGE = (
    b'<!DOCTYPE html>\n<html><head><meta charset="utf-8"><link rel="icon" href="data:,">'
    b"<title>Zarvok \xff\xfe bad \xc3\x28 title \xe2\x82</title></head>"
    b'<body style="background:#0e0905;color:#f3e5c0"><p>bad title</p></body></html>\n')

NOT_FOUND_PAGE = render_page("404", '<p style="padding:20px">404 · 未找到</p>')


# ---------------------------------------------------------------------------
# Server state: request log, scripted pages, sessions

class PortalState:
    def __init__(self, log_path=None):
        self.lock = threading.Lock()
        self.requests = []
        self.pages = {}
        self.sessions = {}
        self.log_file = open(log_path, "a", encoding="utf-8") if log_path else None

    def record(self, entry):
        with self.lock:
            entry = {"index": len(self.requests), **entry}
            self.requests.append(entry)
            if self.log_file:
                self.log_file.write(json.dumps(entry, ensure_ascii=False) + "\n")
                self.log_file.flush()

    def since(self, index):
        with self.lock:
            return list(self.requests[index:])

    def reset(self):
        with self.lock:
            self.requests.clear()
            self.pages.clear()

    def close(self):
        with self.lock:
            if self.log_file:
                self.log_file.close()
                self.log_file = None


def parse_cookies(header_values):
    cookies = {}
    for value in header_values:
        for part in value.split(";"):
            name, sep, val = part.strip().partition("=")
            if sep and name:
                cookies.setdefault(name, val.strip().strip('"'))
    return cookies


def parse_scripted_page(payload):
    """Validate a /__pages payload; returns (path, page) or raises ValueError."""
    if not isinstance(payload, dict):
        raise ValueError("payload must be a JSON object")
    path = payload.get("path")
    if not isinstance(path, str) or not path.startswith("/") or path.startswith("/__") \
            or any(c in path for c in "?#\r\n "):
        raise ValueError("path must be an absolute path without query")
    status = payload.get("status", 200)
    if not isinstance(status, int) or isinstance(status, bool) or not 200 <= status <= 599:
        raise ValueError("status must be an integer 200-599")
    headers = []
    raw_headers = payload.get("headers", {})
    if not isinstance(raw_headers, dict):
        raise ValueError("headers must be an object")
    for name, value in raw_headers.items():
        values = value if isinstance(value, list) else [value]
        for v in values:
            if not isinstance(v, str) or not re.match(r"^[!#$%&'*+.^_`|~0-9A-Za-z-]+$", name) \
                    or "\r" in v or "\n" in v:
                raise ValueError("bad header %r" % name)
            if name.lower() != "content-length":
                headers.append((name, v))
    if "body_b64" in payload:
        try:
            body = base64.b64decode(payload["body_b64"], validate=True)
        except (binascii.Error, TypeError, ValueError):
            raise ValueError("body_b64 is not valid base64")
    else:
        body = payload.get("body", "")
        if not isinstance(body, str):
            raise ValueError("body must be a string")
        body = body.encode("utf-8")
    if not any(n.lower() == "content-type" for n, _ in headers):
        headers.append(("Content-Type", "text/html; charset=utf-8"))
    return path, {"status": status, "headers": headers, "body": body}


# ---------------------------------------------------------------------------
# HTTP

class BadRequest(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


class PortalHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "ZarvokDemoPortal/1.0"

    # Same as the stock method, with a larger request-line limit.
    def handle_one_request(self):
        try:
            self.raw_requestline = self.rfile.readline(MAX_REQUEST_LINE + 1)
            if len(self.raw_requestline) > MAX_REQUEST_LINE:
                self.requestline = ""
                self.request_version = ""
                self.command = ""
                self.send_error(HTTPStatus.REQUEST_URI_TOO_LONG)
                return
            if not self.raw_requestline:
                self.close_connection = True
                return
            if not self.parse_request():
                return
            self.handle_request()
            self.wfile.flush()
        except TimeoutError as e:
            self.log_error("Request timed out: %r", e)
            self.close_connection = True

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            line = fmt % args
            if len(line) > 300:
                line = line[:300] + "…"
            sys.stderr.write("%s %s\n" % (time.strftime("%H:%M:%S"), line))

    # -- plumbing ----------------------------------------------------------

    def read_body(self):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            chunks, total = [], 0
            while True:
                size_line = self.rfile.readline(1024)
                try:
                    size = int(size_line.split(b";")[0].strip(), 16)
                except ValueError:
                    raise BadRequest(400, "bad chunk size")
                if size == 0:
                    while self.rfile.readline(65537) not in (b"\r\n", b"\n", b""):
                        pass
                    return b"".join(chunks)
                total += size
                if total > MAX_BODY:
                    raise BadRequest(413, "body too large")
                chunks.append(self.rfile.read(size))
                self.rfile.readline(3)
        length = self.headers.get("Content-Length")
        if not length:
            return b""
        try:
            length = int(length)
        except ValueError:
            raise BadRequest(400, "bad Content-Length")
        if length < 0:
            raise BadRequest(400, "bad Content-Length")
        if length > MAX_BODY:
            raise BadRequest(413, "body too large")
        return self.rfile.read(length)

    def send(self, status, body=b"", content_type="text/html; charset=utf-8", headers=()):
        self.send_response(status)
        bodyless = status in (204, 304) or status < 200
        if content_type and not bodyless:
            self.send_header("Content-Type", content_type)
        for name, value in headers:
            self.send_header(name, value)
        if not bodyless:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if body and not bodyless and self.command != "HEAD":
            self.wfile.write(body)

    def send_html(self, body, status=200, headers=()):
        self.send(status, body, headers=[("Cache-Control", "no-store")] + list(headers))

    def send_json(self, value, status=200):
        self.send(status, json.dumps(value, ensure_ascii=False).encode("utf-8"),
                  "application/json; charset=utf-8", [("Cache-Control", "no-store")])

    def base_url(self):
        port = self.server.server_address[1]
        host = self.headers.get("Host", "")
        name = host.split(":")[0].lower() if LOOPBACK_HOST_RE.match(host) else "127.0.0.1"
        return "http://%s:%d" % (name, port)

    def session_player(self, cookies):
        token = cookies.get("zsession")
        if not token:
            return None
        with self.server.state.lock:
            return self.server.state.sessions.get(token)

    # -- dispatch ----------------------------------------------------------

    def handle_request(self):
        raw = self.path
        # Split by hand: urlsplit would read "//x/y" as a host name.
        target, _, query = raw.partition("?")
        path = target.partition("#")[0]
        if "://" in path and not path.startswith("/"):
            path = "/" + path.split("://", 1)[1].partition("/")[2]
        try:
            body = self.read_body()
        except BadRequest as e:
            self.close_connection = True
            self.send(e.status, str(e).encode(), "text/plain; charset=utf-8")
            return

        if path.startswith("/__"):
            self.handle_helper(path, query, body)
            return

        cookies = parse_cookies(self.headers.get_all("Cookie") or [])
        self.server.state.record({
            "time": time.time(),
            "method": self.command,
            "path": raw,
            "body": body.decode("latin-1"),
            "headers": {h: self.headers.get(h) for h in LOGGED_HEADERS},
            "cookies": cookies,
        })

        with self.server.state.lock:
            scripted = self.server.state.pages.get(path)
        if scripted:
            if self.command not in ("GET", "POST", "HEAD"):
                self.send(405, b"", None, [("Allow", "GET, POST, HEAD")])
                return
            self.send(scripted["status"], scripted["body"], None, scripted["headers"])
            return

        if self.command not in ("GET", "POST", "HEAD"):
            self.send(405, b"method not allowed\n", "text/plain; charset=utf-8",
                      [("Allow", "GET, POST, HEAD")])
            return

        params = dict(parse_qsl(query, keep_blank_values=True)[::-1])
        form = {}
        if self.command == "POST" and "application/x-www-form-urlencoded" in \
                self.headers.get("Content-Type", ""):
            form = dict(parse_qsl(body.decode("utf-8", "replace"),
                                  keep_blank_values=True)[::-1])
        self.route(path, query, params, form, cookies)

    def route(self, path, query, params, form, cookies):
        ch = clean_ch(form.get("ch") or params.get("ch"))
        if path in ("/", "/login"):
            if self.command == "POST":
                self.handle_login(ch, form)
            else:
                self.send_html(login_page(ch))
        elif path == "/servers":
            self.send_html(servers_page(self.base_url(), ch, self.session_player(cookies)))
        elif path in ("/game", "/zarvok/game"):
            ch = clean_ch(params.get("ch") or form.get("ch"))
            server = clean_server(form.get("server") or params.get("server"))
            self.send_html(game_page(server, self.command, ch))
        elif path in SIDE_PAGES:
            self.send_html(side_page(SIDE_PAGES[path], query, "zsession" in cookies,
                                     self.session_player(cookies), ch))
        elif path == "/beacon":
            self.send(204, headers=[("Cache-Control", "no-store")])
        elif path == "/t/cacheable.js":
            headers = [("Cache-Control", "max-age=86400"), ("ETag", CACHEABLE_ETAG),
                       ("Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT")]
            if CACHEABLE_ETAG in self.headers.get("If-None-Match", ""):
                self.send(304, headers=headers)
            else:
                self.send(200, CACHEABLE_JS, "application/javascript; charset=utf-8", headers)
        elif path == "/t/cache-page":
            self.send_html(CACHE_PAGE)
        elif path == "/t/setcookie":
            self.send_html(SETCOOKIE_PAGE,
                           headers=[("Set-Cookie", "zkeep=1; Max-Age=86400; Path=/")])
        elif path == "/t/events":
            self.send_html(EVENTS_PAGE)
        elif path == "/t/beacon-page":
            self.send_html(BEACON_PAGE)
        elif path == "/t/long-url":
            self.send_html(LONG_URL_PAGE)
        elif path == "/t/long-target":
            self.send_html(long_target_page(len(self.path)))
        elif path == "/t/bad-title":
            self.send_html(BAD_TITLE_PAGE)
        else:
            self.send_html(NOT_FOUND_PAGE, status=404)

    def handle_login(self, ch, form):
        name = " ".join(form.get("username", "").split())[:32]
        if not name:
            self.send_html(login_page(ch, error="请输入用户名 / Enter a user name"), status=400)
            return
        token = secrets.token_hex(16)
        with self.server.state.lock:
            self.server.state.sessions[token] = name
        self.send(303, b"", None, [
            ("Set-Cookie", "zsession=%s; Path=/; HttpOnly" % token),
            ("Location", "/servers?ch=%s" % quote(ch)),
            ("Cache-Control", "no-store"),
        ])

    def handle_helper(self, path, query, body):
        state = self.server.state
        if path == "/__health":
            self.send(200, b"ok", "text/plain; charset=utf-8", [("Cache-Control", "no-store")])
        elif path == "/__requests" and self.command in ("GET", "HEAD"):
            since = dict(parse_qsl(query)).get("since", "0")
            if not since.isdigit():
                self.send_json({"error": "since must be a non-negative integer"}, 400)
                return
            self.send_json(state.since(int(since)))
        elif path == "/__reset" and self.command == "POST":
            state.reset()
            self.send_json({"ok": True})
        elif path == "/__pages" and self.command == "POST":
            try:
                page_path, page = parse_scripted_page(json.loads(body.decode("utf-8")))
            except (ValueError, UnicodeDecodeError) as e:
                self.send_json({"error": str(e)}, 400)
                return
            with state.lock:
                state.pages[page_path] = page
            self.send_json({"ok": True, "path": page_path})
        elif path == "/__pages" and self.command in ("GET", "HEAD"):
            with state.lock:
                self.send_json(sorted(state.pages))
        elif path in ("/__requests", "/__reset", "/__pages"):
            self.send_json({"error": "method not allowed"}, 405)
        else:
            self.send_json({"error": "unknown helper"}, 404)



class PortalServer(ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64

    def __init__(self, address, state, quiet=False):
        self.state = state
        self.quiet = quiet
        super().__init__(address, PortalHandler)

    def server_bind(self):
        # The stock bind does a reverse DNS lookup we don't need on loopback.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]


def write_port_file(path, port):
    tmp = "%s.%d.tmp" % (path, os.getpid())
    with open(tmp, "w", encoding="ascii") as f:
        f.write("%d\n" % port)
    os.replace(tmp, path)  # readers never see a half-written number


def main(argv=None):
    parser = argparse.ArgumentParser(description="Zarvok demo game portal (127.0.0.1 only)")
    parser.add_argument("--port", type=int, default=DEFAULT_PORT,
                        help="port to listen on; 0 picks a free one (default %d)" % DEFAULT_PORT)
    parser.add_argument("--port-file", help="write the listening port here once ready")
    parser.add_argument("--log", help="append every request as a JSON line to this file")
    parser.add_argument("--quiet", action="store_true", help="no access log on stderr")
    args = parser.parse_args(argv)

    state = PortalState(args.log)
    try:
        server = PortalServer(("127.0.0.1", args.port), state, quiet=args.quiet)
    except OSError as e:
        print("demo_portal: cannot listen on 127.0.0.1:%d: %s" % (args.port, e), file=sys.stderr)
        state.close()
        return 1

    stop = threading.Event()

    def on_signal(signum, frame):
        stop.set()

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)

    port = server.server_address[1]
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2},
                              name="portal", daemon=True)
    thread.start()
    if args.port_file:
        write_port_file(args.port_file, port)
    print("Zarvok demo portal: http://127.0.0.1:%d/login?ch=0" % port, flush=True)

    while not stop.wait(0.5):
        if not thread.is_alive():
            break
    server.shutdown()
    server.server_close()
    state.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
