// The files as one zip, made by the page itself: stored, not compressed
// (the tables are text that any unzip reads back byte for byte), with each
// file's CRC-32; and a table file as CSV.
self.TabfuncZip = (() => {
  const table = new Uint32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; ++i) c = table[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // `entries`: [name, Uint8Array] pairs; a Blob of the zip.
  function zip(entries) {
    const encoder = new TextEncoder();
    const parts = [];
    const directory = [];
    let offset = 0;
    for (const [name, bytes] of entries) {
      const path = encoder.encode(name);
      const crc = crc32(bytes);
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true); // local file header
      local.setUint16(4, 20, true); // version needed
      local.setUint32(14, crc, true);
      local.setUint32(18, bytes.length, true); // stored: sizes equal
      local.setUint32(22, bytes.length, true);
      local.setUint16(26, path.length, true);
      parts.push(local.buffer, path, bytes);
      const central = new DataView(new ArrayBuffer(46));
      central.setUint32(0, 0x02014b50, true); // central directory header
      central.setUint16(4, 20, true);
      central.setUint16(6, 20, true);
      central.setUint32(16, crc, true);
      central.setUint32(20, bytes.length, true);
      central.setUint32(24, bytes.length, true);
      central.setUint16(28, path.length, true);
      central.setUint32(42, offset, true);
      directory.push(central.buffer, path);
      offset += 30 + path.length + bytes.length;
    }
    const size = directory.reduce((n, part) => n + part.byteLength, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true); // end of central directory
    end.setUint16(8, entries.length, true);
    end.setUint16(10, entries.length, true);
    end.setUint32(12, size, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...directory, end.buffer], { type: 'application/zip' });
  }

  // "i v " lines as "index,value" rows after a header.
  function csv(text) {
    const rows = ['index,value'];
    for (const line of text.split(/\r?\n/)) {
      const [index, value] = line.trim().split(/\s+/);
      if (index !== undefined && index !== '') rows.push(`${index},${value ?? ''}`);
    }
    return rows.join('\n') + '\n';
  }

  return { zip, csv };
})();
