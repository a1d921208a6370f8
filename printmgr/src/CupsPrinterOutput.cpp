#include "CupsPrinterOutput.h"

#include <cups/cups.h>

namespace printmgr::cups_printer {
namespace {

// Creates the job on the server and gives its number, 0 when the server
// refused it (its reason then in cupsLastErrorString). Asked of the server
// itself, not through libcups' list of destinations: a queue removed since
// the dialog listed it is then refused in the server's own words.
int createJob(const QByteArray& printer, const QByteArray& title, int copies)
{
    // The server names itself "localhost" to a client on its local socket.
    const char* server = cupsServer();
    const char* host = server[0] == '/' ? "localhost" : server;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, host, ippPort(), "/printers/%s",
                     printer.constData());
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_INTEGER, "copies", copies > 0 ? copies : 1);
    const QByteArray resource = "/printers/" + printer;
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, resource.constData());
    ipp_attribute_t* id = response && cupsLastError() <= IPP_STATUS_OK_CONFLICTING
                              ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)
                              : nullptr;
    const int job = id ? ippGetInteger(id, 0) : 0;
    ippDelete(response);
    return job;
}

} // namespace

QString submit(const QString& printer, const QString& title, int copies, const QByteArray& pdf)
{
    const QByteArray name = printer.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    const int job = createJob(name, jobTitle, copies);
    if (job == 0)
        return QString::fromUtf8(cupsLastErrorString());

    const auto refused = [&] {
        const QString reason = QString::fromUtf8(cupsLastErrorString());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return reason;
    };
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        return refused();
    const bool written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<size_t>(pdf.size())) ==
                         HTTP_STATUS_CONTINUE;
    // The server's answer is read even after a failed write: it holds the reason.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK || !written)
        return refused();
    return {};
}

} // namespace printmgr::cups_printer
