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
    focusAfterLoad(form);
  });
})();
