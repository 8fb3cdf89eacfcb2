// Page behaviour of the server-rendered pages: event posting, Enter key,
// double-click protection, confirmations, message boxes, downloads, clocks,
// the calendars of date boxes.
(function () {
  'use strict';

  function eventField(form) {
    var field = form.querySelector('input[type=hidden][name="__event"]');
    if (!field) {
      field = document.createElement('input');
      field.type = 'hidden';
      field.name = '__event';
      form.appendChild(field);
    }
    return field;
  }

  // Posts the form with an event value; the first post wins until the page reloads.
  var posting = false;
  function post(form, eventValue) {
    if (posting) return;
    posting = true;
    eventField(form).value = eventValue || '';
    disableButtons(form);
    form.submit();
  }

  function disableButtons(form) {
    // Disabled buttons are not posted: the event already travels in the hidden field.
    setTimeout(function () {
      form.querySelectorAll('button:not([disabled])').forEach(function (b) {
        b.disabled = true;
        b.setAttribute('data-zw-held', '');
      });
    }, 0);
  }

  // A page the browser restores from its history (Back) is usable again.
  function releaseButtons() {
    posting = false;
    document.querySelectorAll('button[data-zw-held]').forEach(function (b) {
      b.disabled = false;
      b.removeAttribute('data-zw-held');
    });
  }

  function onSubmit(e) {
    var form = e.target;
    if (posting) { e.preventDefault(); return; }
    var submitter = e.submitter;
    var value = submitter && submitter.name === '__event' ? submitter.value : '';
    var question = submitter && submitter.getAttribute('data-zw-confirm');
    if (question && !window.confirm(question)) { e.preventDefault(); return; }
    posting = true;
    eventField(form).value = value;
    disableButtons(form);
  }

  function onKeyDown(e) {
    if (e.key !== 'Enter' || e.isComposing) return;
    var target = e.target;
    if (!target || target.tagName === 'TEXTAREA' || target.tagName === 'BUTTON') return;
    if (target.tagName !== 'INPUT' && target.tagName !== 'SELECT') return;
    e.preventDefault();
    var form = target.form;
    var buttonId = form && form.getAttribute('data-default-button');
    var button = buttonId && document.getElementById(buttonId);
    if (button && !button.disabled) button.click();
  }

  function onChange(e) {
    var el = e.target.closest('[data-zw-post]');
    if (!el || !el.form) return;
    post(el.form, el.getAttribute('data-zw-post'));
  }

  function showMessages() {
    var dialog = document.getElementById('zwMessages');
    if (!dialog) return;
    if (typeof dialog.showModal === 'function' && !dialog.open) dialog.showModal();
    else dialog.setAttribute('open', '');
    var ok = dialog.querySelector('[data-zw-close]');
    if (ok) {
      ok.addEventListener('click', function () { dialog.close ? dialog.close() : dialog.removeAttribute('open'); });
      ok.focus();
    }
  }

  function startDownloads() {
    document.querySelectorAll('a[data-zw-download]').forEach(function (a, i) {
      setTimeout(function () { a.click(); }, 100 * (i + 1));
    });
  }

  function pad(n) { return n < 10 ? '0' + n : '' + n; }
  function formatClock(format, d) {
    var parts = { HH: pad(d.getHours()), MM: pad(d.getMinutes()), SS: pad(d.getSeconds()),
                  dd: pad(d.getDate()), mm: pad(d.getMonth() + 1), yyyy: '' + d.getFullYear() };
    return format.replace(/yyyy|HH|MM|SS|dd|mm/g, function (t) { return parts[t]; });
  }
  // Clocks show the server's time: the offset to the browser's clock is kept.
  function tickClocks() {
    var clocks = document.querySelectorAll('[data-zw-clock]');
    if (!clocks.length) return;
    var offset = 0;
    var serverTime = clocks[0].getAttribute('datetime');
    var m = serverTime && serverTime.match(/^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})/);
    if (m) offset = new Date(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +m[6]).getTime() - Date.now();
    function tick() {
      var now = new Date(Date.now() + offset);
      clocks.forEach(function (c) { c.textContent = formatClock(c.getAttribute('data-zw-clock') || 'HH:MM:SS', now); });
    }
    tick();
    setInterval(tick, 1000);
  }

  // A typed date as the server reads it (dd/mm/yyyy, d/m/yy, ddmmyyyy); null otherwise.
  function parseTypedDate(text) {
    var t = (text || '').trim();
    var m = t.match(/^(\d{2})(\d{2})(\d{4})$/) || t.match(/^(\d{1,2})\/(\d{1,2})\/(\d{4}|\d{2})$/);
    if (!m) return null;
    var year = +m[3];
    if (m[3].length === 2) year += year < 50 ? 2000 : 1900;
    var d = new Date(year, +m[2] - 1, +m[1]);
    return d.getFullYear() === year && d.getMonth() === +m[2] - 1 && d.getDate() === +m[1] ? d : null;
  }

  // The calendar of a date box writes dd/mm/yyyy into the box, Monday first,
  // whatever the browser's language. It sits on a helper input outside the
  // post, so text typed into the box reaches the server as typed.
  function attachCalendars() {
    if (typeof window.flatpickr !== 'function') return;
    document.querySelectorAll('[data-zw-date]').forEach(function (group) {
      var input = group.querySelector('input[data-input]');
      var button = group.querySelector('[data-toggle]');
      if (!input || !button) return;
      var proxy = document.createElement('input');
      proxy.type = 'text';
      proxy.tabIndex = -1;
      proxy.className = 'zw-date-proxy';
      proxy.setAttribute('aria-hidden', 'true');
      group.appendChild(proxy);
      var calendar = window.flatpickr(proxy, {
        dateFormat: 'd/m/Y',
        locale: { firstDayOfWeek: 1 },
        disableMobile: true,
        clickOpens: false,
        positionElement: input,
        minDate: group.getAttribute('data-min'),
        maxDate: group.getAttribute('data-max'),
        onChange: function (dates, text) {
          if (!dates.length || input.value === text) return;
          input.value = text;
          input.dispatchEvent(new Event('change', { bubbles: true }));
        }
      });
      button.addEventListener('click', function () {
        var typed = parseTypedDate(input.value);
        if (typed) calendar.setDate(typed, false);
        else calendar.clear(false);
        calendar.open();
      });
    });
  }

  // The menu panel of a narrow window (the framework's off-canvas): its button
  // says whether it is open, the open panel is a dialog named by its title,
  // and a click on a caption of the bar, which reloads the page to open that
  // part of the bar, finds the panel open again.
  var kMenuOpenKey = 'zwMenuOpen';
  function setUpMenu(form) {
    var menu = document.getElementById('zwMenu');
    if (!menu || !window.bootstrap || !window.bootstrap.Offcanvas) return;
    var toggles = document.querySelectorAll('[aria-controls="zwMenu"]');
    // The menu's links act as buttons: the space bar presses them too.
    document.querySelectorAll('a[role=button][data-bs-target="#zwMenu"]').forEach(function (link) {
      link.addEventListener('keydown', function (e) {
        if (e.key !== ' ') return;
        e.preventDefault();
        link.click();
      });
    });
    function expanded(open) {
      toggles.forEach(function (t) { t.setAttribute('aria-expanded', open ? 'true' : 'false'); });
    }
    menu.addEventListener('show.bs.offcanvas', function () {
      menu.setAttribute('aria-labelledby', 'zwMenuTitle');
      expanded(true);
    });
    menu.addEventListener('hidden.bs.offcanvas', function () {
      menu.removeAttribute('aria-labelledby');
      expanded(false);
    });
    if (form) {
      form.addEventListener('submit', function (e) {
        var submitter = e.submitter;
        var keepOpen = submitter && menu.classList.contains('show') && menu.contains(submitter) &&
          /:panel:\d+$/.test(submitter.value || '');
        try { if (keepOpen) sessionStorage.setItem(kMenuOpenKey, '1'); } catch (err) { /* storage off */ }
      });
    }
    var reopen = false;
    try {
      reopen = sessionStorage.getItem(kMenuOpenKey) === '1';
      sessionStorage.removeItem(kMenuOpenKey);
    } catch (err) { /* storage off */ }
    if (reopen && getComputedStyle(menu).position === 'fixed')
      window.bootstrap.Offcanvas.getOrCreateInstance(menu).show();
  }

  // After an action: the message box has the focus; else the control the
  // handler named; else the page's heading (reached by script only), so that
  // the keyboard and a screen reader start at the top of the content; a page
  // without one, the first box to type in.
  function focusAfterLoad(form) {
    if (document.getElementById('zwMessages')) return;
    var named = form && form.getAttribute('data-zw-focus');
    var target = named && document.getElementById(named);
    if (!target) {
      target = document.querySelector('h1');
      if (target && !target.hasAttribute('tabindex')) target.setAttribute('tabindex', '-1');
    }
    if (!target) target = document.querySelector('main input[type=text]:not([readonly]), main input[type=password]');
    if (target) target.focus();
  }

  // Drop-downs of grid columns with shared choices carry only the chosen item;
  // the grid's list is copied in when one takes the focus.
  function fillSharedItems(e) {
    var select = e.target;
    if (!(select instanceof HTMLSelectElement) || !select.dataset.zwItems || select.dataset.zwFilled) return;
    var list = document.getElementById(select.dataset.zwItems);
    if (!list) return;
    select.dataset.zwFilled = '1';
    var chosen = select.value;
    var other = select.querySelector('option[value=""]');
    select.textContent = '';
    select.appendChild(list.content.cloneNode(true));
    if (other) select.appendChild(other);
    select.value = chosen;
  }
  document.addEventListener('focusin', fillSharedItems);

  document.addEventListener('DOMContentLoaded', function () {
    var form = document.getElementById('zwForm');
    if (form) {
      form.addEventListener('submit', onSubmit);
      form.addEventListener('keydown', onKeyDown);
      form.addEventListener('change', onChange);
    }
    window.addEventListener('pageshow', function (e) { if (e.persisted) releaseButtons(); });
    showMessages();
    startDownloads();
    tickClocks();
    attachCalendars();
    setUpMenu(form);
    focusAfterLoad(form);
  });
})();

// Employee search: while the user types, the search box's own button is
// posted in the background (after a pause of kFindDelayMs) and only the
// results are redrawn from the page the server answers with. Enter clicks the
// button (a normal post). Without script the button does the same.
(function () {
  'use strict';

  var kFindDelayMs = 250;

  function attachFind(box) {
    var form = box.form;
    var buttonId = box.getAttribute('data-zw-find');
    var resultsId = box.getAttribute('data-zw-found');
    var timer = null;
    var sent = box.value;
    var running = null; // the background post in flight

    function takeFormFields(doc) {
      ['__serial', '__csrf'].forEach(function (name) {
        var fresh = doc.querySelector('input[name="' + name + '"]');
        var field = form.querySelector('input[name="' + name + '"]');
        if (fresh && field) field.value = fresh.value;
      });
    }

    function redraw(response) {
      return response.text().then(function (html) {
        var doc = new DOMParser().parseFromString(html, 'text/html');
        var freshForm = doc.getElementById('zwForm');
        var fresh = doc.getElementById(resultsId);
        var results = document.getElementById(resultsId);
        // Another page, or a message for the user: show what the server answered.
        if (!freshForm || freshForm.getAttribute('action') !== form.getAttribute('action') || !fresh || !results ||
            doc.getElementById('zwMessages')) {
          window.location.replace(response.url);
          return;
        }
        takeFormFields(doc);
        results.replaceChildren.apply(results, Array.prototype.slice.call(fresh.childNodes).map(function (n) {
          return document.adoptNode(n);
        }));
      });
    }

    function search() {
      timer = null;
      // The page is being posted: its answer replaces this one.
      if (box.value === sent || form.querySelector('button[data-zw-held]')) return;
      if (running) { running.then(search); return; }
      sent = box.value;
      var data = new FormData(form);
      data.set('__event', buttonId + ':click');
      var body = form.enctype === 'multipart/form-data' ? data : new URLSearchParams(data);
      running = fetch(form.action, { method: 'POST', body: body, credentials: 'same-origin' })
        .then(redraw)
        .catch(function () { /* the Find button still works */ })
        .then(function () { running = null; });
    }

    box.addEventListener('input', function () {
      if (timer) clearTimeout(timer);
      timer = setTimeout(search, kFindDelayMs);
    });
    box.addEventListener('keydown', function (e) {
      if (e.key !== 'Enter' || e.isComposing) return;
      e.preventDefault();
      e.stopPropagation();
      var button = document.getElementById(buttonId);
      if (button) button.click();
    });
    // A post of the page waits for the background post, whose answer carries the serial it needs.
    form.addEventListener('submit', function (e) {
      if (timer) { clearTimeout(timer); timer = null; }
      if (!running) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      var submitter = e.submitter;
      running.then(function () {
        if (!submitter) form.requestSubmit();
        else if (submitter.isConnected) form.requestSubmit(submitter);
      });
    }, true);
  }

  document.addEventListener('DOMContentLoaded', function () {
    document.querySelectorAll('input[data-zw-find]').forEach(function (box) {
      if (box.form && window.fetch && window.DOMParser) attachFind(box);
    });
  });
})();

// ---- Doctors' hours claims: the print button of the claim sheet. ----
(function () {
  'use strict';
  document.addEventListener('click', function (e) {
    var button = e.target.closest ? e.target.closest('[data-zw-print]') : null;
    if (!button) return;
    e.preventDefault();
    window.print();
  });
})();
