// Reads an iCalendar file with ical.js (an independent parser) and prints the
// fields that Kestrix writes as JSON, for the export tests to compare.
// Usage: NODE_PATH=<node_modules> node icaljs_dump.cjs FILE
'use strict';
const fs = require('fs');
const ICAL = require('ical.js');

const text = fs.readFileSync(process.argv[2], 'utf8');
const calendar = new ICAL.Component(ICAL.parse(text));
const value = (component, name) => {
  const v = component.getFirstPropertyValue(name);
  return v === null || v === undefined ? null : v;
};
const event = calendar.getFirstSubcomponent('vevent');
const start = value(event, 'dtstart');
const stamp = value(event, 'dtstamp');
const end = value(event, 'dtend');
const out = {
  version: value(calendar, 'version'),
  event: {
    uid: value(event, 'uid'),
    dtstamp: stamp ? stamp.toString() : null,
    dtstampZone: stamp && stamp.zone ? stamp.zone.tzid : null,
    dtstart: start ? start.toString() : null,
    dtstartZone: start && start.zone ? start.zone.tzid : null,
    dtend: end ? end.toString() : null,
    attendees: event.getAllProperties('attendee').map((p) => ({
      cn: p.getParameter('cn'),
      address: p.getFirstValue(),
    })),
    summary: value(event, 'summary'),
    location: value(event, 'location'),
    description: value(event, 'description'),
    // Our own record: each file's bytes (base64) by kind, and the fields.
    kestrixFiles: Object.fromEntries(event.getAllProperties('x-kestrix-file').map((p) => [
      p.getParameter('x-kestrix-kind'), p.getFirstValue(),
    ])),
    kestrixReference: value(event, 'x-kestrix-reference'),
    kestrixIcon: value(event, 'x-kestrix-icon'),
  },
  todos: calendar.getAllSubcomponents('vtodo').map((todo) => ({
    uid: value(todo, 'uid'),
    summary: value(todo, 'summary'),
    relatedTo: value(todo, 'related-to'),
    priority: value(todo, 'priority'),
    status: value(todo, 'status'),
    percentComplete: value(todo, 'percent-complete'),
  })),
};
process.stdout.write(JSON.stringify(out));
