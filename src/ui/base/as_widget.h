// What a filter of the whole application's events may ask of the object an event is for. Such a
// filter sees the objects of every library in the process, and some libraries build their own
// classes without run-time type information (the web engine does, for the items that draw its
// pages). The undefined-behaviour checker takes any call our code makes on such an object for a
// call on a broken one, so questions about it go through its meta-object instead, which every
// Qt object has.
#pragma once

class QObject;
class QWidget;

/// The object as a widget; null when it is none, or null.
QWidget* AsWidget(QObject* object);
