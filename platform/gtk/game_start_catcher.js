// Runs at document start in every frame of the launcher's pages.
//
// The engine's URL parser rejects game-start addresses such as
// "client://loadgame|http://..." ('|' may not stand in a host): a link or a
// form with one does nothing and the native navigation policy never hears of
// it.  So this script watches the places where a page can start such a
// navigation, cancels the ones the engine would drop, and hands their raw
// text to the launcher, which runs them through its navigation rules.
// Addresses the engine accepts are left alone: they reach the launcher
// through the native policy decision.  An assignment to location cannot be
// intercepted from here.
//
// A new window (window.open, a link or a form aimed at a window that is not
// this page or one of its frames) is not the launcher's navigation: it opens
// a pop-up of its own, and a rejected address there opens nothing and is
// handed to no one.  Pop-ups get no channel, so this script stays idle there.
(function () {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.zarvokNavigation;
  if (!channel) return;
  // Page scripts run after this one and may replace any of these globals.
  const postMessage = channel.postMessage.bind(channel);
  const URLCtor = window.URL;
  const FormDataCtor = window.FormData;
  const ParamsCtor = window.URLSearchParams;
  const nativeSubmit = HTMLFormElement.prototype.submit;
  const frameName = () => (window.top === window ? '' : String(window.name || ''));

  function rejected(address) {
    if (typeof address !== 'string' || address === '') return false;
    try {
      new URLCtor(address, document.baseURI);
      return false;
    } catch (e) {
      return true;
    }
  }

  // Whether a link's or a form's target leaves this browser for a new window:
  // any name but the page's own windows and its frames' names.
  function framed(win, name) {
    let count = 0;
    try {
      count = win.frames.length;
    } catch (e) {
      return false;
    }
    for (let i = 0; i < count; i++) {
      let child;
      try {
        child = win.frames[i];
        if (child.name === name) return true;
      } catch (e) {
        // Another site's frame keeps its name to itself; it may still be
        // reached by name, which the engine resolves alike.
        try {
          if (child && win[name] === child) return true;
        } catch (e2) { /* not this one */ }
      }
      if (child && framed(child, name)) return true;
    }
    return false;
  }

  function opensNewWindow(target) {
    if (target === null || target === undefined) {
      const base = document.querySelector('base[target]');
      target = base ? base.getAttribute('target') : '';
    }
    const name = String(target).trim();
    const lower = name.toLowerCase();
    if (lower === '' || lower === '_self' || lower === '_parent' || lower === '_top') return false;
    if (lower === '_blank') return true;
    try {
      return !framed(window.top, name);
    } catch (e) {
      return true;
    }
  }

  function forward(kind, url, method, body) {
    const msg = { kind: kind, url: url, method: method || 'GET', frame: frameName() };
    if (typeof body === 'string') msg.body = body;
    postMessage(msg);
  }

  function formFields(form, submitter) {
    const params = new ParamsCtor();
    let data;
    try {
      data = submitter ? new FormDataCtor(form, submitter) : new FormDataCtor(form);
    } catch (e) {
      data = new FormDataCtor(form);
    }
    for (const [k, v] of data) params.append(k, typeof v === 'string' ? v : v.name);
    return params.toString();
  }

  // Returns true when the submission was forwarded (and must not go on).
  function catchSubmit(form, submitter) {
    const action = (submitter && submitter.getAttribute('formaction')) || form.getAttribute('action') || '';
    if (!rejected(action)) return false;
    const target = (submitter && submitter.getAttribute('formtarget')) || form.getAttribute('target');
    // The engine could not open it in a new window either; nothing goes.
    if (opensNewWindow(target)) return true;
    const rawMethod = (submitter && submitter.getAttribute('formmethod')) || form.getAttribute('method') || 'get';
    const method = rawMethod.toLowerCase() === 'post' ? 'POST' : 'GET';
    const fields = formFields(form, submitter);
    if (method === 'POST') {
      forward('form', action, 'POST', fields);
    } else {
      // A GET form replaces the action's query with its fields, as browsers do.
      const cut = action.search(/[?#]/);
      const base = cut < 0 ? action : action.slice(0, cut);
      forward('form', base + '?' + fields, 'GET');
    }
    return true;
  }

  window.addEventListener('click', function (e) {
    if (e.defaultPrevented || e.button !== 0) return;
    const link = e.target && e.target.closest ? e.target.closest('a[href], area[href]') : null;
    if (!link) return;
    const href = link.getAttribute('href');
    if (!rejected(href)) return;
    e.preventDefault();
    if (!opensNewWindow(link.getAttribute('target'))) forward('link', href);
  }, false);

  window.addEventListener('submit', function (e) {
    if (e.defaultPrevented) return;
    if (catchSubmit(e.target, e.submitter)) e.preventDefault();
  }, false);

  HTMLFormElement.prototype.submit = function () {
    if (catchSubmit(this, null)) return;
    return nativeSubmit.call(this);
  };

  function checkFrame(el) {
    if (!el || (el.localName !== 'iframe' && el.localName !== 'frame')) return;
    const src = el.getAttribute('src');
    if (!rejected(src)) return;
    el.removeAttribute('src');
    forward('frame', src);
  }

  const frames = new MutationObserver(function (records) {
    for (const r of records) {
      if (r.type === 'attributes') {
        checkFrame(r.target);
        continue;
      }
      for (const n of r.addedNodes) {
        if (n.nodeType !== 1) continue;
        checkFrame(n);
        if (n.querySelectorAll) n.querySelectorAll('iframe[src], frame[src]').forEach(checkFrame);
      }
    }
  });
  const watchFrames = () => frames.observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['src'] });
  watchFrames();
  // An observer still connected when the page is left keeps memory of the
  // web process's that no collection frees, on every load: a game page
  // reloaded for hours piled it up.  A page kept for going back is watched
  // again when it returns.
  window.addEventListener('pagehide', function () { frames.disconnect(); }, false);
  window.addEventListener('pageshow', function (e) { if (e.persisted) watchFrames(); }, false);
})();
