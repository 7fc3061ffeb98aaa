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

  return { draw, aligned };
})();
