// The picture in the page: tabfunc-plot's three panels, drawn with uPlot
// from the series tabfunc-plot itself wrote (-o picture.json), already cut
// to the picture's pixel columns. The panels share their x range: a drag
// across one, or the zoom buttons, zoom all three.
self.TabfuncPicture = (() => {
  const colours = {
    cubes: '#1f77b4',
    sines: '#d62728',
    combined: '#2ca02c',
    resampled: '#ff7f0e',
    line: '#9467bd',
    exact: '#000000',
    residuals: '#ff7f0e',
  };

  // One x array for a panel's series: every series' abscissae in order,
  // each series undefined where it has no point (uPlot joins across that)
  // and null where left-out values lie between two of its points (a gap
  // uPlot does not join across, halfway between them).
  function aligned(seriesList) {
    const columns = new Map(); // x -> values per series
    seriesList.forEach((series, s) => {
      const points = series.points;
      for (let i = 0; i < points.length; ++i) {
        let x, y;
        if (points[i] === null) {
          if (i === 0 || i + 1 >= points.length) continue;
          x = (points[i - 1][0] + points[i + 1][0]) / 2;
          y = null;
        } else {
          [x, y] = points[i];
        }
        if (!columns.has(x)) columns.set(x, new Array(seriesList.length).fill(undefined));
        const values = columns.get(x);
        if (values[s] === undefined) values[s] = y;
      }
    });
    const xs = [...columns.keys()].sort((a, b) => a - b);
    const data = [xs];
    seriesList.forEach((_, s) => data.push(xs.map((x) => columns.get(x)[s])));
    return data;
  }

  // The style of a series: markers where it has few points, as
  // tabfunc-plot's picture has them.
  function style(name, series, options = {}) {
    const few = series.points.length <= 300;
    const s = {
      label: series.title,
      stroke: colours[name],
      width: options.width || 1.5,
      points: { show: options.points !== undefined ? options.points && few : few, size: 6 },
    };
    if (options.dash) s.dash = options.dash;
    if (options.pointsOnly) {
      s.paths = () => null;
      s.points = { show: true, size: few ? 8 : 3, fill: colours[name] };
    }
    if (options.scale) s.scale = options.scale;
    return s;
  }

  // The picture in `container`; `width` in CSS pixels. `onRange(min, max)`
  // is told the x range shown, whenever it changes.
  function draw(container, picture, width, onRange = () => {}) {
    container.replaceChildren();
    const charts = [];
    const syncKey = 'tabfunc';
    const range = picture.x;
    const margin = range[0] < range[1] ? (range[1] - range[0]) / 50 : Math.abs(range[0]) / 2 || 1;
    const whole = [range[0] - margin, range[1] + margin];
    // The range shown stays within the data, and no narrower than a
    // billionth of it, however it is zoomed or dragged.
    const narrowest = (whole[1] - whole[0]) * 1e-9;
    const bounded = (min, max) => {
      const width = Math.max(max - min, narrowest);
      if (!(width < whole[1] - whole[0])) return whole;
      const from = Math.min(Math.max((min + max) / 2 - width / 2, whole[0]), whole[1] - width);
      return [from, Math.min(from + width, whole[1])];
    };
    const slack = (whole[1] - whole[0]) * 1e-12;

    const panel = (title, seriesList, styles, axes) => {
      const box = document.createElement('div');
      box.className = 'panel';
      box.setAttribute('role', 'img');
      box.setAttribute('aria-label', `${title}: ${seriesList.map((s) => s.title).join('; ')}`);
      const heading = document.createElement('h3');
      heading.textContent = title;
      box.append(heading);
      container.append(box);
      const chart = new uPlot(
        {
          width,
          height: 300,
          scales: { x: { time: false } },
          axes,
          series: [{ label: 'x' }, ...styles],
          cursor: { sync: { key: syncKey }, drag: { x: true, y: false } },
          hooks: {
            setScale: [
              (u, key) => {
                if (key !== 'x') return;
                const shownMin = u.scales.x.min;
                const shownMax = u.scales.x.max;
                if (shownMin < whole[0] - slack || shownMax > whole[1] + slack || shownMax - shownMin < narrowest - slack) {
                  const [min, max] = bounded(shownMin, shownMax);
                  u.setScale('x', { min, max });
                  return;
                }
                if (u === charts[0]) onRange(u.scales.x.min, u.scales.x.max);
                if (u.tabfuncSyncing) return;
                for (const other of charts) {
                  if (other === u) continue;
                  other.tabfuncSyncing = true;
                  other.setScale('x', { min: u.scales.x.min, max: u.scales.x.max });
                  other.tabfuncSyncing = false;
                }
              },
            ],
          },
        },
        aligned(seriesList),
        box,
      );
      box.addEventListener('dblclick', () => zoom(1, true));
      charts.push(chart);
      chart.setScale('x', { min: whole[0], max: whole[1] });
    };

    const top = picture.top;
    const right = top.sines_on_right_axis;
    panel(
      top.title,
      [top.cubes, top.sines],
      [style('cubes', top.cubes), style('sines', top.sines, right ? { scale: 'y2' } : {})],
      right
        ? [{}, { label: 'x³', stroke: colours.cubes }, { scale: 'y2', side: 1, label: 'sin x', stroke: colours.sines, grid: { show: false } }]
        : [{}, {}],
    );
    const bottom = picture.bottom;
    panel(
      bottom.title,
      [bottom.combined, bottom.resampled, bottom.line, bottom.exact],
      [
        style('combined', bottom.combined, { pointsOnly: true }),
        style('resampled', bottom.resampled),
        style('line', bottom.line, { width: 2, points: false }),
        style('exact', bottom.exact, { width: 1, dash: [6, 4], points: false }),
      ],
      [{}, {}],
    );
    const residuals = picture.residuals;
    panel(residuals.title, [residuals.residuals], [style('residuals', residuals.residuals)], [{}, {}]);

    // Zooms all panels about their middle by `factor` (below 1: in), or
    // back to the whole interval.
    function zoom(factor, reset = false) {
      const first = charts[0];
      let min = first.scales.x.min;
      let max = first.scales.x.max;
      if (reset) [min, max] = whole;
      else {
        const middle = (min + max) / 2;
        const half = ((max - min) / 2) * factor;
        min = middle - half;
        max = middle + half;
      }
      [min, max] = bounded(min, max);
      first.setScale('x', { min, max });
    }

    // Drawn again to the width it is given, whenever that changes.
    const resized = new ResizeObserver(() => {
      const now = Math.max(320, Math.min(1200, container.clientWidth || width));
      for (const chart of charts) if (chart.width !== now) chart.setSize({ width: now, height: 300 });
    });
    resized.observe(container);
    const destroy = () => {
      resized.disconnect();
      for (const chart of charts) chart.destroy();
    };
    return { charts, zoom, destroy };
  }

  // The picture as one SVG document: the three panels over the whole
  // interval, one under the other, each with its title, its frame, the
  // ends of its axes and a legend; a series' gaps stay gaps.
  function svg(picture) {
    const escaped = (text) => String(text).replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
    const width = 900;
    const height = 300;
    const left = 80;
    const right = 60;
    const top = 40;
    const bottom = 30;
    const [x0, x1] = picture.x[0] < picture.x[1] ? picture.x : [picture.x[0] - 1, picture.x[0] + 1];
    const parts = [];
    const short = (v) => String(Number(v.toPrecision(6)));
    // A y scale for the series given: their least and largest values.
    const scaleOf = (list) => {
      const ys = list.flatMap((series) => series.points.filter((p) => p !== null).map((p) => p[1]));
      if (ys.length === 0) return [-1, 1]; // no finite value to draw
      const lo = Math.min(...ys);
      const hi = Math.max(...ys);
      return lo < hi ? [lo, hi] : [lo - 1, hi + 1];
    };
    const panel = (index, title, entries, secondScale = null) => {
      const y = index * height;
      const px = (x) => (left + ((x - x0) / (x1 - x0)) * (width - left - right)).toFixed(2);
      const pyOf = ([lo, hi]) => (v) => (y + top + ((hi - v) / (hi - lo)) * (height - top - bottom)).toFixed(2);
      const first = scaleOf(entries.filter((e) => !e[2]?.secondScale).map((e) => e[1]));
      parts.push(
        `<text x="${width / 2}" y="${y + 20}" text-anchor="middle" font-size="15">${escaped(title)}</text>`,
        `<rect x="${left}" y="${y + top}" width="${width - left - right}" height="${height - top - bottom}" fill="none" stroke="#888"/>`,
        `<text x="${left - 6}" y="${pyOf(first)(first[1])}" text-anchor="end" font-size="11">${escaped(short(first[1]))}</text>`,
        `<text x="${left - 6}" y="${pyOf(first)(first[0])}" text-anchor="end" font-size="11">${escaped(short(first[0]))}</text>`,
        `<text x="${left}" y="${y + height - 12}" font-size="11">${escaped(short(x0))}</text>`,
        `<text x="${width - right}" y="${y + height - 12}" text-anchor="end" font-size="11">${escaped(short(x1))}</text>`,
      );
      if (secondScale)
        parts.push(
          `<text x="${width - right + 4}" y="${pyOf(secondScale)(secondScale[1])}" font-size="11">${escaped(short(secondScale[1]))}</text>`,
          `<text x="${width - right + 4}" y="${pyOf(secondScale)(secondScale[0])}" font-size="11">${escaped(short(secondScale[0]))}</text>`,
        );
      entries.forEach(([name, series, options = {}], n) => {
        const colour = colours[name];
        const py = pyOf(options.secondScale ? secondScale : first);
        if (options.pointsOnly) {
          for (const p of series.points)
            if (p !== null) parts.push(`<circle cx="${px(p[0])}" cy="${py(p[1])}" r="2.5" fill="${colour}"/>`);
        } else {
          let run = [];
          const flush = () => {
            if (run.length > 0)
              parts.push(`<polyline fill="none" stroke="${colour}" stroke-width="1.5"${options.dash ? ' stroke-dasharray="6 4"' : ''} points="${run.join(' ')}"/>`);
            run = [];
          };
          for (const p of series.points) {
            if (p === null) flush();
            else run.push(`${px(p[0])},${py(p[1])}`);
          }
          flush();
        }
        const axis = options.secondScale ? ' (right axis)' : '';
        parts.push(`<text x="${left + 8}" y="${y + top + 16 + 14 * n}" font-size="12" fill="${colour}">${escaped(series.title + axis)}</text>`);
      });
    };
    const { top: t, bottom: b, residuals: r } = picture;
    // sin x on an axis of its own where x³ would flatten it, as drawn above.
    const own = t.sines_on_right_axis;
    panel(0, t.title, [['cubes', t.cubes], ['sines', t.sines, { secondScale: own }]], own ? scaleOf([t.sines]) : null);
    panel(1, b.title, [
      ['combined', b.combined, { pointsOnly: true }],
      ['resampled', b.resampled],
      ['line', b.line],
      ['exact', b.exact, { dash: true }],
    ]);
    panel(2, r.title, [['residuals', r.residuals]]);
    return (
      `<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${3 * height}" viewBox="0 0 ${width} ${3 * height}" font-family="sans-serif">\n` +
      `<rect width="100%" height="100%" fill="#ffffff"/>\n${parts.join('\n')}\n</svg>\n`
    );
  }

  return { draw, aligned, svg };
})();
