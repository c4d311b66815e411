/*
 * Shows path commands in a Qt list view through a model that holds no rows itself: it asks the
 * control, which keeps the rows and the scale and formats text on request. Once there is a model,
 * new rows pass through its reset, so the view learns of the change. A change of selection goes to
 * the dialog as a control hit, after which the selected row and its command can be asked for.
 */
#include "properties/dialogs/talvo_control_path_command_list.h"

#include "ui/dialogs/dialog.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QListView>

#include <cstdio>

namespace {

void AppendPoint(std::string& text, CZM_PointD point, double scale)
{
    // snprintf never writes past the buffer: a pair too long for it, from huge coordinates, is cut
    // short.
    char buffer[64];
    (void)std::snprintf(buffer, sizeof buffer, "(%.04f, %.04f)", point.x * scale, point.y * scale);
    text += buffer;
}

}  // namespace

std::string FormatPathCommandRow(const CZM_TalvoPathCommand& command, bool closesPath, double scale)
{
    std::string text;
    // Each cast relies on the kind naming the command's real type. A line to (1, 2.5) at scale 2
    // that ends a closed path reads "L (2.0000, 5.0000) close".
    switch (command.GetKind()) {
    case CZM_TalvoPathCommand::Kind::Move:
        text = "M ";
        AppendPoint(text, static_cast<const CZM_TalvoPathCommandMove&>(command).point, scale);
        break;
    case CZM_TalvoPathCommand::Kind::Line:
        text = "L ";
        AppendPoint(text, static_cast<const CZM_TalvoPathCommandLine&>(command).end, scale);
        break;
    case CZM_TalvoPathCommand::Kind::Cubic: {
        const auto& cubic = static_cast<const CZM_TalvoPathCommandCubic&>(command);
        text = "C ";
        AppendPoint(text, cubic.control1, scale);
        text += ", ";
        AppendPoint(text, cubic.control2, scale);
        text += ", ";
        AppendPoint(text, cubic.end, scale);
        break;
    }
    }
    if (closesPath) {
        text += " close";
    }
    return text;
}

/// Answers the list's questions from the control's rows, formatting a row when it is shown.
class PathCommandModel final : public QAbstractListModel {
public:
    explicit PathCommandModel(CZM_TalvoControlPathCommandList& control)
        : control_(control)
    { }

    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent is a row, and the rows of a flat list have no children.
        return parent.isValid() ? 0 : control_.GetRowCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        return QString::fromStdString(control_.GetRowText(index.row()));
    }
    void Reset(std::vector<CZM_PathCommandRow> rows, double scale)
    {
        // Rows and scale must change between the begin and end calls: the view then drops its old
        // indexes and selection and asks for the new count.
        beginResetModel();
        control_.rows_ = std::move(rows);
        control_.scale_ = scale;
        endResetModel();
    }

private:
    CZM_TalvoControlPathCommandList& control_;
};

CZM_TalvoControlPathCommandList::CZM_TalvoControlPathCommandList() = default;

CZM_TalvoControlPathCommandList::~CZM_TalvoControlPathCommandList()
{
    // The view does not own the model and may have been given another since, so only this one is
    // taken off before it is destroyed.
    if (auto* view = qobject_cast<QListView*>(GetWidget());
        view != nullptr && view->model() == model_.get()) {
        view->setModel(nullptr);
    }
}

bool CZM_TalvoControlPathCommandList::OnAttach()
{
    auto* view = qobject_cast<QListView*>(GetWidget());
    if (view == nullptr) {
        return false;
    }
    if (!model_) {
        model_ = std::make_unique<PathCommandModel>(*this);
    }
    view->setModel(model_.get());
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setUniformItemSizes(true);  // every row is one line: the list never measures them all
    // Has to follow setModel, which gives the view its selection model. The signal also comes when
    // the selection empties, so the dialog can get a hit while GetSelectedRow returns -1.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [view] { CZM_Dialog::DeliverControlHit(view); });
    return true;
}

void CZM_TalvoControlPathCommandList::SetRows(std::vector<CZM_PathCommandRow> rows, double scale)
{
    if (model_) {
        static_cast<PathCommandModel&>(*model_).Reset(std::move(rows), scale);
    } else {
        // Before the attach there is no model to notify, so the rows are stored directly.
        rows_ = std::move(rows);
        scale_ = scale;
    }
}

std::string CZM_TalvoControlPathCommandList::GetRowText(int row) const
{
    const CZM_TalvoPathCommand* command = GetCommand(row);
    // A non-null command proves that the row is in range, so the index is valid.
    return command != nullptr ? FormatPathCommandRow(*command, rows_[row].closesPath, scale_) : std::string();
}

const CZM_TalvoPathCommand* CZM_TalvoControlPathCommandList::GetCommand(int row) const
{
    return row >= 0 && row < GetRowCount() ? rows_[row].command : nullptr;
}

int CZM_TalvoControlPathCommandList::GetSelectedRow() const
{
    const auto* view = qobject_cast<QListView*>(GetWidget());
    if (view == nullptr || view->selectionModel() == nullptr) {
        return -1;
    }
    const QModelIndexList chosen = view->selectionModel()->selectedRows();
    return chosen.isEmpty() ? -1 : chosen.front().row();
}
