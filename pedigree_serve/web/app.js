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
