// The search box of every page: the persons that the words match, after
// each keystroke, chosen with the arrow keys and Enter or with the mouse.
'use strict';

(function () {
  const box = document.getElementById('search');
  const list = document.getElementById('results');
  if (!box || !list) return;
  let items = [];
  let chosen = -1;
  let guessed = false;  // items are near misses, not matches
  let asking = null;

  function lifeText(person) {
    const parts = [];
    if (person.born) parts.push('b. ' + person.born);
    if (person.died) parts.push('d. ' + person.died);
    return parts.join('  ');
  }

  function show(answer) {
    list.replaceChildren();
    // With nobody found, the nearest names are offered in their place.
    guessed = answer.count === 0 && (answer.nearest || []).length > 0;
    items = guessed ? answer.nearest : answer.persons;
    chosen = -1;
    if (guessed) {
      const li = document.createElement('li');
      li.className = 'more';
      li.textContent = 'No person matches. Did you mean:';
      list.append(li);
    }
    for (const [i, person] of items.entries()) {
      const li = document.createElement('li');
      li.setAttribute('role', 'option');
      li.id = 'result-' + i;
      const a = document.createElement('a');
      a.href = person.href;
      const name = document.createElement('span');
      name.className = 'name';
      name.textContent = person.name;
      const life = document.createElement('span');
      life.className = 'life';
      life.textContent = lifeText(person) + '  ' + person.xref;
      a.append(name, life);
      li.append(a);
      list.append(li);
    }
    if (answer.count > items.length) {
      const li = document.createElement('li');
      li.className = 'more';
      li.textContent = (answer.count - items.length) + ' more: add words or a year';
      list.append(li);
    }
    if (answer.count === 0 && !guessed && box.value.trim() !== '') {
      const li = document.createElement('li');
      li.className = 'more';
      li.textContent = 'No person matches';
      list.append(li);
    }
    list.hidden = list.childElementCount === 0;
  }

  function choose(i) {
    const all = list.querySelectorAll('li[role=option]');
    if (all.length === 0) return;
    chosen = (i + all.length) % all.length;
    all.forEach((li, n) => li.classList.toggle('chosen', n === chosen));
    all[chosen].scrollIntoView({ block: 'nearest' });
    box.setAttribute('aria-activedescendant', all[chosen].id);
  }

  box.addEventListener('input', () => {
    if (asking) asking.abort();
    const words = box.value;
    if (words.trim() === '') {
      show({ count: 0, persons: [] });
      return;
    }
    asking = new AbortController();
    fetch('/search?q=' + encodeURIComponent(words), { signal: asking.signal })
      .then((r) => r.json())
      .then((answer) => { if (box.value === words) show(answer); })
      .catch(() => {});
  });

  box.addEventListener('keydown', (e) => {
    if (e.key === 'ArrowDown') {
      e.preventDefault();
      choose(chosen + 1);
    } else if (e.key === 'ArrowUp') {
      e.preventDefault();
      choose(chosen - 1);
    } else if (e.key === 'Enter' && items.length > 0 &&
               (!guessed || chosen >= 0)) {
      e.preventDefault();
      window.location.href = items[chosen >= 0 ? chosen : 0].href;
    } else if (e.key === 'Escape') {
      list.hidden = true;
    }
  });

  document.addEventListener('click', (e) => {
    if (!list.contains(e.target) && e.target !== box) list.hidden = true;
  });
  box.addEventListener('focus', () => { list.hidden = list.childElementCount === 0; });
})();

// A chart page whose cascade is still being made: asks how far it is and
// brings the count, the list of charts, the next chart's link and the index
// up to date, until the cascade is complete.
(function () {
  const heading = document.getElementById('chart');
  const list = document.getElementById('chart-list');
  if (!heading || !list || !heading.dataset.status) return;
  const status = heading.dataset.status;
  const here = Number(heading.dataset.chart);
  const sep = status.includes('?') ? '&' : '?';

  function item(text, href, number) {
    const li = document.createElement('li');
    if (number !== undefined) {
      li.value = number;
      if (number === here) li.className = 'here';
    }
    const a = document.createElement('a');
    a.href = href;
    a.textContent = text;
    li.append(a);
    return li;
  }

  function nextLink(answer) {
    const nav = document.getElementById('chart-nav');
    if (!nav || nav.querySelector('a[rel=next]')) return;
    const next = answer.list.find((c) => c.number === here + 1);
    if (!next) return;
    const a = document.createElement('a');
    a.rel = 'next';
    a.href = next.href;
    a.textContent = 'Chart ' + (here + 1);
    nav.insertBefore(a, document.getElementById('pdf'));
  }

  function complete(answer) {
    heading.querySelector('.count').textContent = ' of ' + answer.charts;
    delete heading.dataset.status;
    const note = document.getElementById('index-note');
    if (note) note.remove();
    const all = document.getElementById('all-charts');
    if (all && answer.charts <= list.children.length) all.remove();
    const index = document.getElementById('index-lines');
    index.replaceChildren(...answer.index.map((e) => item(e.line, e.href)));
    if (answer.indexLines > answer.index.length) {
      const p = document.createElement('p');
      p.id = 'whole-index';
      const a = document.createElement('a');
      a.href = answer.indexHref;
      a.textContent = 'The whole index (' + answer.indexLines + ' lines)';
      p.append(a);
      index.after(p);
    }
  }

  function ask() {
    fetch(status + sep + 'after=' + list.children.length)
      .then((r) => r.json())
      .then((answer) => {
        if (answer.failed !== undefined) {
          heading.querySelector('.count').textContent =
            ' (the charts could not be made: reload to try again)';
          return;
        }
        for (const c of answer.list) list.append(item(c.person, c.href, c.number));
        nextLink(answer);
        if (answer.done) {
          complete(answer);
        } else {
          heading.querySelector('.count').textContent =
            ' (the cascade is still being made: ' + answer.charts + ' charts so far)';
          setTimeout(ask, 700);
        }
      })
      .catch(() => setTimeout(ask, 3000));
  }
  setTimeout(ask, 300);
})();

// "Download PDF": fetched here, so that the page can say how far the PDF is
// while the server makes it, then saved under the link's file name.
(function () {
  const link = document.getElementById('pdf');
  const shown = document.getElementById('pdf-progress');
  if (!link || !shown || !link.dataset.progress) return;
  let busy = false;

  function say(text) { shown.textContent = text ? ' ' + text : ''; }

  function words(p) {
    if (p.stage === 'charts') return 'Making the charts: ' + p.charts + ' so far…';
    if (p.stage === 'waiting') return 'Waiting for another PDF to be drawn…';
    if (p.stage === 'typesetting') {
      const charts = Math.min(p.pages, p.of);
      return 'Typesetting the PDF: chart ' + charts + ' of ' + p.of +
        ' (' + Math.floor(100 * charts / Math.max(p.of, 1)) + '%)';
    }
    if (p.stage === 'drawing' && p.of === 0) return 'Drawing the PDF: counting its pages…';
    if (p.stage === 'drawing') {
      const pages = Math.min(p.pages, p.of);
      return 'Drawing the PDF: page ' + pages + ' of ' + p.of +
        ' (' + Math.floor(100 * pages / Math.max(p.of, 1)) + '%)';
    }
    return 'Making the PDF…';
  }

  function watch() {
    if (!busy) return;
    fetch(link.dataset.progress)
      .then((r) => r.json())
      .then((p) => { if (busy) { say(words(p)); setTimeout(watch, 400); } })
      .catch(() => { if (busy) setTimeout(watch, 2000); });
  }

  link.addEventListener('click', (e) => {
    // A click with a key held (a new tab, a save as) is the browser's own.
    if (e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey) return;
    e.preventDefault();
    if (busy) return;
    busy = true;
    link.setAttribute('aria-busy', 'true');
    say('Making the PDF…');
    watch();
    fetch(link.href)
      .then((r) => {
        if (!r.ok) throw new Error('status ' + r.status);
        return r.blob();
      })
      .then((blob) => {
        const url = URL.createObjectURL(blob);
        const save = document.createElement('a');
        save.href = url;
        save.download = link.getAttribute('download');
        document.body.append(save);
        save.click();
        save.remove();
        setTimeout(() => URL.revokeObjectURL(url), 60000);
        say('The PDF is made (' + Math.ceil(blob.size / 1024) + ' KB).');
      })
      .catch(() => {
        say('The PDF could not be made.');
        const why = document.createElement('a');
        why.href = link.href;
        why.textContent = 'See why';
        shown.append(' ', why);
      })
      .finally(() => {
        busy = false;
        link.removeAttribute('aria-busy');
      });
  });
})();
